/*
 * Holds the scalar results of a solve in a plain struct and lays over it a table of typed records
 * that reach each value by name. A record stores the address of its field, not a copy, so solver
 * code writes the fields directly and readers go through the table. Because those addresses belong
 * to one object, copying and assignment move only the values and every HgInfo keeps records of its
 * own. The free functions work on the table alone and take the valid flag as an argument where
 * they need it.
 */
#pragma once
// Scalar results of a VAVO solve and the table of info records that reaches them by name.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgStatus.hpp"

namespace vavo {

// The tag tells a reader which InfoRecordOf a base pointer really is, and so which static_cast is
// allowed.
enum class HgInfoType : int { kInt64 = -1, kInt = 1, kDouble = 2 };
// kIllegal stands for a request of the wrong type, or for a table with clashes in checkInfo;
// kNotAvailable for a known name whose values are not valid.
enum class InfoStatus : int { kOk = 0, kNoSuchName = 1, kIllegal = 2, kNotAvailable = 3 };

class InfoRecord {
 public:
  InfoRecord(HgInfoType t, std::string n, std::string d, bool a)
      : type(t), name(std::move(n)), description(std::move(d)), advanced(a) {}
  // Virtual, because HgInfo deletes its records through base pointers.
  virtual ~InfoRecord() = default;
  HgInfoType type;
  std::string name;
  std::string description;
  // initRecords passes false here for every record.
  bool advanced;
};

// Ties the value type to its tag at compile time. Use the aliases below: a record made with
// another pairing would be read through the wrong cast.
template <typename T, HgInfoType kType>
class InfoRecordOf : public InfoRecord {
 public:
  // Writes the default through v at once, so v must point to a live field, and whatever that field
  // held is lost.
  InfoRecordOf(std::string n, std::string d, bool a, T* v, T def)
      : InfoRecord(kType, std::move(n), std::move(d), a), value(v), default_value(def) {
    *value = default_value;
  }
  // Borrowed from the HgInfo that holds the record; it dangles once that object is gone.
  T* value;
  T default_value;
};
using InfoRecordInt64 = InfoRecordOf<int64_t, HgInfoType::kInt64>;
using InfoRecordInt = InfoRecordOf<int, HgInfoType::kInt>;
using InfoRecordDouble = InfoRecordOf<double, HgInfoType::kDouble>;

// Kept free of the record table so that all values can be saved, copied and assigned in one step.
struct HgInfoStruct {
  // Has no record, so it cannot be looked up by name.
  bool valid = false;
  int64_t mip_node_count = 0;
  int simplex_iteration_count = 0;
  int ipm_iteration_count = 0;
  int crossover_iteration_count = 0;
  int pdlp_iteration_count = 0;
  int qp_iteration_count = 0;
  int primal_solution_status = 0;
  int dual_solution_status = 0;
  int basis_validity = 0;
  double objective_function_value = 0;
  double mip_dual_bound = 0;
  double mip_gap = 0;
  double max_integrality_violation = 0;
  // A count of -1 means not measured, while 0 means measured and none found.
  int num_primal_infeasibilities = 0;
  double max_primal_infeasibility = 0;
  double sum_primal_infeasibilities = 0;
  int num_dual_infeasibilities = 0;
  double max_dual_infeasibility = 0;
  double sum_dual_infeasibilities = 0;
  int num_relative_primal_infeasibilities = 0;
  double max_relative_primal_infeasibility = 0;
  int num_relative_dual_infeasibilities = 0;
  double max_relative_dual_infeasibility = 0;
  int num_primal_residual_errors = 0;
  double max_primal_residual_error = 0;
  int num_dual_residual_errors = 0;
  double max_dual_residual_error = 0;
  int num_relative_primal_residual_errors = 0;
  double max_relative_primal_residual_error = 0;
  int num_relative_dual_residual_errors = 0;
  double max_relative_dual_residual_error = 0;
  int num_complementarity_violations = 0;
  double max_complementarity_violation = 0;
  double primal_dual_objective_error = 0;
  double primal_dual_integral = 0;
};

// Adds the owned record table to the values.
class HgInfo : public HgInfoStruct {
 public:
  HgInfo() { initRecords(); }
  // The values are copied first, then new records are built over this object's own fields.
  HgInfo(const HgInfo& other) : HgInfoStruct(other) { initRecordsKeepValues(); }
  // Copies values only. Copying the records as well would leave two objects deleting the same
  // pointers, and lookups reading the other object's fields.
  HgInfo& operator=(const HgInfo& other) {
    if (this != &other) static_cast<HgInfoStruct&>(*this) = other;
    return *this;
  }
  virtual ~HgInfo();
  void initRecords();
  void invalidate();
  void invalidateKkt();
  void invalidatePrimalKkt();
  void invalidateDualKkt();
  bool equal(const HgInfo& other) const;
  // Owning pointers, in the order set by initRecords.
  std::vector<InfoRecord*> records;

 private:
  void initRecordsKeepValues();
};

InfoStatus getInfoIndex(const HgLogOptions& log_options, const std::string& name,
                        const std::vector<InfoRecord*>& records, int& index);
InfoStatus getLocalInfoValue(const HgLogOptions& log_options, const std::string& name, bool valid,
                             const std::vector<InfoRecord*>& records, int64_t& value);
InfoStatus getLocalInfoValue(const HgLogOptions& log_options, const std::string& name, bool valid,
                             const std::vector<InfoRecord*>& records, int& value);
InfoStatus getLocalInfoValue(const HgLogOptions& log_options, const std::string& name, bool valid,
                             const std::vector<InfoRecord*>& records, double& value);
InfoStatus getLocalInfoType(const HgLogOptions& log_options, const std::string& name,
                            const std::vector<InfoRecord*>& records, HgInfoType& type);
InfoStatus checkInfo(const HgLogOptions& log_options, const std::vector<InfoRecord*>& records);
void reportInfo(FILE* file, const InfoRecordInt64& record, int file_type);
void reportInfo(FILE* file, const InfoRecordInt& record, int file_type);
void reportInfo(FILE* file, const InfoRecordDouble& record, int file_type);
void reportInfo(FILE* file, const std::vector<InfoRecord*>& records, int file_type);
HgStatus writeInfoToFile(FILE* file, bool valid, const std::vector<InfoRecord*>& records, int file_type);
HgStatus writeInfoToFile(FILE* file, bool valid, const HgInfo& info, int file_type);
HgDebugStatus debugNoInfo(const HgLogOptions& log_options, const HgInfo& info);

}  // namespace vavo
