/*
 * Builds the table of named records over the scalar fields of a solve result, resets those fields,
 * and serves them by name, in reports and for comparison. Each record holds a pointer into the
 * HgInfo that owns it, so a plain write to a field shows at once in every lookup and printout. A
 * lookup goes from name to index, then checks availability, then type, and only then reads through
 * a cast picked by the record's type tag. Comparison walks two tables side by side by position,
 * which relies on both having been filled by the same routine. The resets write sentinels, -1 for
 * counts and kHgInf for most measures, that stand for a value not measured.
 */
#include "vavo/lp_data/HgInfo.hpp"

#include <cinttypes>
#include <cmath>

namespace vavo {

// The records are owned here and were made with new by initRecords. Deleting through the base
// pointer is well defined because InfoRecord has a virtual destructor.
HgInfo::~HgInfo() {
  for (InfoRecord* r : records) delete r;
}

// Appends one record per field, without clearing first, so it must run once per object; a second
// run would list every name twice. Constructing a record also writes its default into the field,
// so any result held before the call is lost. The order here fixes each record's index, on which
// equal and debugNoInfo rely. A new field needs a record here and a line in invalidate, or
// debugNoInfo will see the two differ.
void HgInfo::initRecords() {
  records.push_back(new InfoRecordInt("simplex_iteration_count", "Iteration count for simplex solver", false, &simplex_iteration_count, 0));
  records.push_back(new InfoRecordInt("ipm_iteration_count", "Iteration count for IPM solver", false, &ipm_iteration_count, 0));
  records.push_back(new InfoRecordInt("crossover_iteration_count", "Iteration count for crossover", false, &crossover_iteration_count, 0));
  records.push_back(new InfoRecordInt("pdlp_iteration_count", "Iteration count for PDLP solver", false, &pdlp_iteration_count, 0));
  records.push_back(new InfoRecordInt("qp_iteration_count", "Iteration count for QP solver", false, &qp_iteration_count, 0));
  records.push_back(new InfoRecordInt("primal_solution_status", "Model primal solution status: 0 => No solution; 1 => Infeasible point; 2 => Feasible point", false, &primal_solution_status, 0));
  records.push_back(new InfoRecordInt("dual_solution_status", "Model dual solution status: 0 => No solution; 1 => Infeasible point; 2 => Feasible point", false, &dual_solution_status, 0));
  records.push_back(new InfoRecordInt("basis_validity", "Model basis validity: 0 => Invalid; 1 => Valid", false, &basis_validity, 0));
  records.push_back(new InfoRecordDouble("objective_function_value", "Objective function value", false, &objective_function_value, 0.0));
  // The record type has to match the field's C++ type, here int64_t, since the pointer is typed
  // and later reads cast by the tag.
  records.push_back(new InfoRecordInt64("mip_node_count", "MIP solver node count", false, &mip_node_count, 0));
  records.push_back(new InfoRecordDouble("mip_dual_bound", "MIP solver dual bound", false, &mip_dual_bound, 0.0));
  records.push_back(new InfoRecordDouble("mip_gap", "MIP solver gap (%)", false, &mip_gap, 0.0));
  records.push_back(new InfoRecordDouble("max_integrality_violation", "Max integrality violation", false, &max_integrality_violation, 0.0));
  // The infeasibility, residual and complementarity counts start at -1, not measured, which
  // replaces the 0 of the member initialiser. Their maxima start at 0.0 here and become kHgInf
  // only through invalidate.
  records.push_back(new InfoRecordInt("num_primal_infeasibilities", "Number of primal infeasibilities", false, &num_primal_infeasibilities, -1));
  records.push_back(new InfoRecordDouble("max_primal_infeasibility", "Maximum primal infeasibility", false, &max_primal_infeasibility, 0.0));
  records.push_back(new InfoRecordDouble("sum_primal_infeasibilities", "Sum of primal infeasibilities", false, &sum_primal_infeasibilities, 0.0));
  records.push_back(new InfoRecordInt("num_dual_infeasibilities", "Number of dual infeasibilities", false, &num_dual_infeasibilities, -1));
  records.push_back(new InfoRecordDouble("max_dual_infeasibility", "Maximum dual infeasibility", false, &max_dual_infeasibility, 0.0));
  records.push_back(new InfoRecordDouble("sum_dual_infeasibilities", "Sum of dual infeasibilities", false, &sum_dual_infeasibilities, 0.0));
  records.push_back(new InfoRecordInt("num_relative_primal_infeasibilities", "Number of relative primal infeasibilities", false, &num_relative_primal_infeasibilities, -1));
  records.push_back(new InfoRecordDouble("max_relative_primal_infeasibility", "Maximum relative primal infeasibility", false, &max_relative_primal_infeasibility, 0.0));
  records.push_back(new InfoRecordInt("num_relative_dual_infeasibilities", "Number of relative dual infeasibilities", false, &num_relative_dual_infeasibilities, -1));
  records.push_back(new InfoRecordDouble("max_relative_dual_infeasibility", "Maximum relative dual infeasibility", false, &max_relative_dual_infeasibility, 0.0));
  records.push_back(new InfoRecordInt("num_primal_residual_errors", "Number of primal residual errors", false, &num_primal_residual_errors, -1));
  records.push_back(new InfoRecordDouble("max_primal_residual_error", "Maximum primal residual error", false, &max_primal_residual_error, 0.0));
  records.push_back(new InfoRecordInt("num_dual_residual_errors", "Number of dual residual errors", false, &num_dual_residual_errors, -1));
  records.push_back(new InfoRecordDouble("max_dual_residual_error", "Maximum dual residual error", false, &max_dual_residual_error, 0.0));
  records.push_back(new InfoRecordInt("num_relative_primal_residual_errors", "Number of relative primal residual errors", false, &num_relative_primal_residual_errors, -1));
  records.push_back(new InfoRecordDouble("max_relative_primal_residual_error", "Maximum relative primal residual error", false, &max_relative_primal_residual_error, 0.0));
  records.push_back(new InfoRecordInt("num_relative_dual_residual_errors", "Number of relative dual residual errors", false, &num_relative_dual_residual_errors, -1));
  records.push_back(new InfoRecordDouble("max_relative_dual_residual_error", "Maximum relative dual residual error", false, &max_relative_dual_residual_error, 0.0));
  records.push_back(new InfoRecordInt("num_complementarity_violations", "Number of complementarity violations", false, &num_complementarity_violations, -1));
  records.push_back(new InfoRecordDouble("max_complementarity_violation", "Max complementarity violation", false, &max_complementarity_violation, 0.0));
  records.push_back(new InfoRecordDouble("primal_dual_objective_error", "Primal-dual objective deviation", false, &primal_dual_objective_error, 0.0));
  records.push_back(new InfoRecordDouble("primal_dual_integral", "Primal-dual integral", false, &primal_dual_integral, 0.0));
}

// A copy gets its own records over the copied values.
void HgInfo::initRecordsKeepValues() {
  // Taken before initRecords, whose record constructors overwrite every recorded field: a copied
  // num_primal_infeasibilities of 3 would otherwise come out as -1.
  const HgInfoStruct saved = *this;
  initRecords();
  // Assigning through the base type restores the values alone and leaves the records just built,
  // with their pointers into this object, untouched.
  static_cast<HgInfoStruct&>(*this) = saved;
}

// Sets every field to its not-measured value. Measures go to kHgInf rather than 0, so that a test
// of the form "violation <= tolerance" fails on something nobody computed. The state differs from
// that of a newly constructed HgInfo, whose iteration counts and maxima are 0, and it is the state
// debugNoInfo expects.
void HgInfo::invalidate() {
  valid = false;
  simplex_iteration_count = -1;
  ipm_iteration_count = -1;
  crossover_iteration_count = -1;
  pdlp_iteration_count = -1;
  qp_iteration_count = -1;
  primal_solution_status = 0;
  dual_solution_status = 0;
  basis_validity = 0;
  objective_function_value = kHgInf;
  mip_node_count = -1;
  // Unlike the other floating-point fields this one returns to 0.0, so its value alone does not
  // tell a reset from a real bound of zero; mip_gap at kHgInf does.
  mip_dual_bound = 0.0;
  mip_gap = kHgInf;
  max_integrality_violation = kHgInf;
  num_primal_infeasibilities = -1;
  max_primal_infeasibility = kHgInf;
  sum_primal_infeasibilities = kHgInf;
  num_dual_infeasibilities = -1;
  max_dual_infeasibility = kHgInf;
  sum_dual_infeasibilities = kHgInf;
  num_relative_primal_infeasibilities = -1;
  max_relative_primal_infeasibility = kHgInf;
  num_relative_dual_infeasibilities = -1;
  max_relative_dual_infeasibility = kHgInf;
  num_primal_residual_errors = -1;
  max_primal_residual_error = kHgInf;
  num_dual_residual_errors = -1;
  max_dual_residual_error = kHgInf;
  num_relative_primal_residual_errors = -1;
  max_relative_primal_residual_error = kHgInf;
  num_relative_dual_residual_errors = -1;
  max_relative_dual_residual_error = kHgInf;
  num_complementarity_violations = -1;
  max_complementarity_violation = kHgInf;
  primal_dual_objective_error = kHgInf;
  // The sentinel is negative here, the opposite sign to the error measures above.
  primal_dual_integral = -kHgInf;
}

// Clears what depends on the primal point and leaves the objective value, iteration counts,
// integrality violation and the valid flag as they are. getKktFailures relies on this, as it reads
// objective_function_value after the reset.
void HgInfo::invalidatePrimalKkt() {
  primal_solution_status = 0;
  num_primal_infeasibilities = -1;
  num_relative_primal_infeasibilities = -1;
  num_primal_residual_errors = -1;
  num_relative_primal_residual_errors = -1;
  // Complementarity and the objective error need both primal and dual values, so losing either
  // side voids them; invalidateDualKkt clears the same three fields for that reason.
  num_complementarity_violations = -1;
  max_primal_infeasibility = kHgInf;
  sum_primal_infeasibilities = kHgInf;
  max_relative_primal_infeasibility = kHgInf;
  max_primal_residual_error = kHgInf;
  max_relative_primal_residual_error = kHgInf;
  max_complementarity_violation = kHgInf;
  primal_dual_objective_error = kHgInf;
}

// The dual counterpart of invalidatePrimalKkt: primal counts and the primal status survive, so a
// caller can drop the duals and keep a measured primal point.
void HgInfo::invalidateDualKkt() {
  dual_solution_status = 0;
  num_dual_infeasibilities = -1;
  num_relative_dual_infeasibilities = -1;
  num_dual_residual_errors = -1;
  num_relative_dual_residual_errors = -1;
  num_complementarity_violations = -1;
  max_dual_infeasibility = kHgInf;
  sum_dual_infeasibilities = kHgInf;
  max_relative_dual_infeasibility = kHgInf;
  max_dual_residual_error = kHgInf;
  max_relative_dual_residual_error = kHgInf;
  max_complementarity_violation = kHgInf;
  primal_dual_objective_error = kHgInf;
}

// The two halves overlap in the joint measures, which are simply written twice with the same
// sentinels, so the order of the calls does not matter.
void HgInfo::invalidateKkt() {
  invalidatePrimalKkt();
  invalidateDualKkt();
}

// Compares the valid flags, then the values pairwise by record index. Two infos that are both
// invalid are still compared field by field. Values must match exactly, with no tolerance.
bool HgInfo::equal(const HgInfo& other) const {
  if (valid != other.valid) return false;
  for (size_t i = 0; i < records.size(); i++) {
    const InfoRecord* a = records[i];
    const InfoRecord* b = other.records[i];
    // The primal-dual integral is left out, so two results that differ in nothing else count as
    // equal.
    if (a->name == "primal_dual_integral") continue;
    switch (a->type) {
      case HgInfoType::kInt64:
        if (*static_cast<const InfoRecordInt64*>(a)->value != *static_cast<const InfoRecordInt64*>(b)->value) return false;
        break;
      case HgInfoType::kInt:
        if (*static_cast<const InfoRecordInt*>(a)->value != *static_cast<const InfoRecordInt*>(b)->value) return false;
        break;
      case HgInfoType::kDouble:
        // A NaN on either side makes the infos unequal, even when both hold NaN, because NaN never
        // compares equal.
        if (!(*static_cast<const InfoRecordDouble*>(a)->value == *static_cast<const InfoRecordDouble*>(b)->value))
          return false;
        break;
    }
  }
  return true;
}

namespace {
const char* typeText(HgInfoType t) {
  return t == HgInfoType::kInt64 ? "int64" : t == HgInfoType::kInt ? "int" : "double";
}
}  // namespace

// Linear search by exact name, where the first match wins. For an unknown name index is left at
// records.size(), one past the end, so a caller must look at the status before using it.
InfoStatus getInfoIndex(const HgLogOptions& lo, const std::string& name, const std::vector<InfoRecord*>& records,
                        int& index) {
  const int n = static_cast<int>(records.size());
  for (index = 0; index < n; index++)
    if (records[index]->name == name) return InfoStatus::kOk;
  hgLogUser(lo, HgLogType::kError, "getInfoIndex: Info <%s> is unknown\n", name.c_str());
  return InfoStatus::kNoSuchName;
}

// Reads a 64-bit value by name. The value is written only when the result is kOk, and nothing is
// converted: asking for simplex_iteration_count, an int record, through this overload gives
// kIllegal.
InfoStatus getLocalInfoValue(const HgLogOptions& lo, const std::string& name, bool valid,
                             const std::vector<InfoRecord*>& records, int64_t& value) {
  int index;
  const InfoStatus s = getInfoIndex(lo, name, records, index);
  if (s != InfoStatus::kOk) return s;
  // Availability is tested before the type, so on an invalid info even a request of the wrong type
  // returns kNotAvailable and logs nothing.
  if (!valid) return InfoStatus::kNotAvailable;
  if (records[index]->type != HgInfoType::kInt64) {
    hgLogUser(lo, HgLogType::kError, "getInfoValue: Info \"%s\" requires value of type %s, not int64_t\n", name.c_str(),
              typeText(records[index]->type));
    return InfoStatus::kIllegal;
  }
  // The cast is sound only after the type test above, since the tag is what identifies the derived
  // record.
  value = *static_cast<InfoRecordInt64*>(records[index])->value;
  return InfoStatus::kOk;
}

// The int counterpart: mip_node_count, a 64-bit record, is refused here rather than narrowed.
InfoStatus getLocalInfoValue(const HgLogOptions& lo, const std::string& name, bool valid,
                             const std::vector<InfoRecord*>& records, int& value) {
  int index;
  const InfoStatus s = getInfoIndex(lo, name, records, index);
  if (s != InfoStatus::kOk) return s;
  if (!valid) return InfoStatus::kNotAvailable;
  if (records[index]->type != HgInfoType::kInt) {
    hgLogUser(lo, HgLogType::kError, "getInfoValue: Info <%s> requires value of type %s, not %s\n", name.c_str(),
              typeText(records[index]->type), "int");
    return InfoStatus::kIllegal;
  }
  value = *static_cast<InfoRecordInt*>(records[index])->value;
  return InfoStatus::kOk;
}

// The double counterpart: integer records are refused too, so a caller unsure of the type should
// ask getLocalInfoType first.
InfoStatus getLocalInfoValue(const HgLogOptions& lo, const std::string& name, bool valid,
                             const std::vector<InfoRecord*>& records, double& value) {
  int index;
  const InfoStatus s = getInfoIndex(lo, name, records, index);
  if (s != InfoStatus::kOk) return s;
  if (!valid) return InfoStatus::kNotAvailable;
  if (records[index]->type != HgInfoType::kDouble) {
    hgLogUser(lo, HgLogType::kError, "getInfoValue: Info <%s> requires value of type %s, not double\n", name.c_str(),
              typeText(records[index]->type));
    return InfoStatus::kIllegal;
  }
  value = *static_cast<InfoRecordDouble*>(records[index])->value;
  return InfoStatus::kOk;
}

// Takes no valid flag, because a record's type is known whether or not a solve has filled its
// value.
InfoStatus getLocalInfoType(const HgLogOptions& lo, const std::string& name, const std::vector<InfoRecord*>& records,
                            HgInfoType& type) {
  int index;
  const InfoStatus s = getInfoIndex(lo, name, records, index);
  if (s != InfoStatus::kOk) return s;
  type = records[index]->type;
  return InfoStatus::kOk;
}

namespace {
// Gives the address of the field behind a record with its type erased, so that checkInfo can
// compare addresses without a branch for each type.
const void* infoPointer(const InfoRecord* r) {
  switch (r->type) {
    case HgInfoType::kInt64: return static_cast<const InfoRecordInt64*>(r)->value;
    case HgInfoType::kInt: return static_cast<const InfoRecordInt*>(r)->value;
    default: return static_cast<const InfoRecordDouble*>(r)->value;
  }
}
}  // namespace

// Looks for two records that share a name or a value field. It goes through ordered pairs, so a
// clash between records 3 and 7 is logged twice, once from each side. The scan runs to the end
// before failing, so one call reports all clashes.
InfoStatus checkInfo(const HgLogOptions& lo, const std::vector<InfoRecord*>& records) {
  bool error = false;
  const int n = static_cast<int>(records.size());
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      if (i == j) continue;
      if (records[i]->name == records[j]->name) {
        hgLogUser(lo, HgLogType::kError, "checkInfo: Info %d (\"%s\") has the same name as info %d <%s>\n", i,
                  records[i]->name.c_str(), j, records[j]->name.c_str());
        error = true;
      }
      // Pointers are compared only between records of the same type; the tag test comes first.
      if (records[i]->type == records[j]->type && infoPointer(records[i]) == infoPointer(records[j])) {
        hgLogUser(lo, HgLogType::kError, "checkInfo: Info %d (\"%s\") has the same value pointer as info %d (\"%s\")\n",
                  i, records[i]->name.c_str(), j, records[j]->name.c_str());
        error = true;
      }
    }
  if (error) return InfoStatus::kIllegal;
  hgLogUser(lo, HgLogType::kInfo, "checkInfo: Info are OK\n");
  return InfoStatus::kOk;
}

// Type 4 writes a Markdown entry that documents the record and leaves out its value; type 1 writes
// the description and type as # comment lines above "name = value"; any other type writes the bare
// pair with the name padded to 30 characters so that the equals signs line up.
void reportInfo(FILE* file, const InfoRecordInt64& record, int file_type) {
  const long v = static_cast<long>(*record.value);
  if (file_type == 4)
    std::fprintf(file, "## %s\n- %s\n- Type: long integer\n", hgInsertMdEscapes(record.name).c_str(),
                 hgInsertMdEscapes(record.description).c_str());
  else if (file_type == 1)
    std::fprintf(file, "\n# %s\n# [type: int64_t]\n%s = %ld\n", record.description.c_str(), record.name.c_str(), v);
  else
    std::fprintf(file, "%-30s = %ld\n", record.name.c_str(), v);
}

// Same three layouts as for the 64-bit record, with the value printed as an int.
void reportInfo(FILE* file, const InfoRecordInt& record, int file_type) {
  const int v = *record.value;
  if (file_type == 4)
    std::fprintf(file, "## %s\n- %s\n- Type: integer\n", hgInsertMdEscapes(record.name).c_str(),
                 hgInsertMdEscapes(record.description).c_str());
  else if (file_type == 1)
    std::fprintf(file, "\n# %s\n# [type: HgInt]\n%s = %d\n", record.description.c_str(), record.name.c_str(), v);
  else
    std::fprintf(file, "%-30s = %d\n", record.name.c_str(), v);
}

// Same layouts again. %g keeps six significant digits, so 0.123456789 is written as 0.123457 and
// the text does not restore the exact value.
void reportInfo(FILE* file, const InfoRecordDouble& record, int file_type) {
  const double v = *record.value;
  if (file_type == 4)
    std::fprintf(file, "## %s\n- %s\n- Type: double\n", hgInsertMdEscapes(record.name).c_str(),
                 hgInsertMdEscapes(record.description).c_str());
  else if (file_type == 1)
    std::fprintf(file, "\n# %s\n# [type: double]\n%s = %g\n", record.description.c_str(), record.name.c_str(), v);
  else
    std::fprintf(file, "%-30s = %g\n", record.name.c_str(), v);
}

// Picks the overload by type tag. The cast to the derived record is what selects the single-record
// function, and records come out in table order.
void reportInfo(FILE* file, const std::vector<InfoRecord*>& records, int file_type) {
  for (const InfoRecord* r : records) {
    if (r->type == HgInfoType::kInt64)
      reportInfo(file, *static_cast<const InfoRecordInt64*>(r), file_type);
    else if (r->type == HgInfoType::kInt)
      reportInfo(file, *static_cast<const InfoRecordInt*>(r), file_type);
    else
      reportInfo(file, *static_cast<const InfoRecordDouble*>(r), file_type);
  }
}

// Writes nothing and returns a warning when the values are not valid, except for type 4, whose
// layout prints no values and so works before any solve.
HgStatus writeInfoToFile(FILE* file, bool valid, const std::vector<InfoRecord*>& records, int file_type) {
  if (file_type != 4 && !valid) return HgStatus::Warning;
  reportInfo(file, records, file_type);
  return HgStatus::Ok;
}

// The valid argument decides, not info.valid, so the caller must pass the flag it wants honoured.
HgStatus writeInfoToFile(FILE* file, bool valid, const HgInfo& info, int file_type) {
  return writeInfoToFile(file, valid, info.records, file_type);
}

// Checks that info is in exactly the state invalidate leaves, by comparing it with a fresh object
// that has just been invalidated. All differences are logged before the verdict. A merely
// constructed info does not pass: its simplex_iteration_count is 0 where the reference has -1.
HgDebugStatus debugNoInfo(const HgLogOptions& lo, const HgInfo& info) {
  HgInfo reference;
  reference.invalidate();
  bool error = info.valid != reference.valid;
  for (size_t i = 0; i < info.records.size(); i++) {
    const InfoRecord* a = info.records[i];
    const InfoRecord* b = reference.records[i];
    if (a->type == HgInfoType::kInt64) {
      const int64_t x = *static_cast<const InfoRecordInt64*>(a)->value, y = *static_cast<const InfoRecordInt64*>(b)->value;
      if (x != y) {
        hgLogUser(lo, HgLogType::kDetailed, "debugNoInfo: Index %d has %d != %d ", static_cast<int>(i),
                  static_cast<int>(x), static_cast<int>(y));
        error = true;
      }
    } else if (a->type == HgInfoType::kInt) {
      const int x = *static_cast<const InfoRecordInt*>(a)->value, y = *static_cast<const InfoRecordInt*>(b)->value;
      if (x != y) {
        hgLogUser(lo, HgLogType::kDetailed, "debugNoInfo: Index %d has %d != %d ", static_cast<int>(i), x, y);
        error = true;
      }
    } else {
      const double x = *static_cast<const InfoRecordDouble*>(a)->value, y = *static_cast<const InfoRecordDouble*>(b)->value;
      // Fields at kHgInf on both sides compare equal, so the sentinels pass, while a NaN counts as
      // a difference.
      if (x != y || std::isnan(x) || std::isnan(y)) {
        hgLogUser(lo, HgLogType::kDetailed, "debugNoInfo: Index %d has %g != %g ", static_cast<int>(i), x, y);
        error = true;
      }
    }
  }
  return error ? HgDebugStatus::kLogicalError : HgDebugStatus::kOk;
}

}  // namespace vavo
