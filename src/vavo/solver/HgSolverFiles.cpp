// The solver's files: options, info, basis and solution (with ranging) written, solutions read back
// and assessed; model files through the readers and writers chosen by the file name's extension.
// Every writer returns Error when the close of its file failed: a write that failed on the way leaves
// the stream's error flag, which the close checks.
#include <cstdio>
#include <memory>

#include "vavo/io/Filereader.hpp"
#include "vavo/lp_data/HgFiles.hpp"
#include "vavo/lp_data/HgHessian.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo {

namespace {

// Closes a file this object opened; standard output is never closed.
bool closeWriteFile(FILE* file) {
  // Neither case leaves anything to close, so both count as success and the caller's own status
  // passes through closeStatus unchanged.
  if (file == nullptr || file == stdout) return true;
  // The flush pushes the buffered tail out first, so a disk that fills only at the end is noticed
  // here; ferror also remembers a write that failed earlier. Both must come before fclose, after
  // which the stream may no longer be used.
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  // fclose stands on the left of && so that it runs even when flushed is false; the other way
  // round, a failed write would leave the file open.
  return std::fclose(file) == 0 && flushed;
}

// A successful close hands back the given status, so a Warning survives; a failed close turns even
// Ok into Error.
HgStatus closeStatus(const HgLogOptions& log_options, FILE* file, HgStatus status, const char* method) {
  if (!closeWriteFile(file)) {
    hgLogUser(log_options, HgLogType::kError, "%s: failed to complete the file\n", method);
    return HgStatus::Error;
  }
  return status;
}

}  // namespace

// Picks the output and the format for the writers. After Ok the caller owns the file and must end
// through closeStatus; after Error the file pointer is null and there is nothing to close.
HgStatus vavo_solver::openWriteFile(const std::string& filename, const std::string& method_name, FILE*& file,
                                    HgFileType& file_type) const {
  // Set before the early returns, because the callers declare file_type without a value. It also
  // stays the answer for an extension that is not recognised.
  file_type = HgFileType::kFull;
  if (filename.empty()) {
    file = stdout;
    return HgStatus::Ok;
  }
  // Mode "w" empties an existing file at once, so its former content is gone even if a later step
  // of the writer fails.
  file = std::fopen(filename.c_str(), "w");
  if (file == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "Cannot open writable file \"%s\" in %s\n", filename.c_str(),
              method_name.c_str());
    return HgStatus::Error;
  }
  const size_t dot = filename.find_last_of('.');
  // Only the text after the last dot counts: "a.b.lp" gives kLp, while ".mps" has its dot at
  // position 0 and stays kFull. The comparison is case-sensitive, so "x.MPS" stays kFull too, and
  // a dot in a directory, as in "out.d/info", gives "d/info", which matches nothing.
  if (dot != std::string::npos && dot != 0) {
    const std::string ext = filename.substr(dot + 1);
    if (ext == "mps")
      file_type = HgFileType::kMps;
    else if (ext == "lp")
      file_type = HgFileType::kLp;
    else if (ext == "md")
      file_type = HgFileType::kMd;
  }
  return HgStatus::Ok;
}

HgStatus vavo_solver::writeOptions(const std::string& filename, bool report_only_deviations) {
  logHeader();
  FILE* file = nullptr;
  HgFileType file_type;
  HgStatus status = interpretCallStatus(options_.log_options, openWriteFile(filename, "writeOptions", file, file_type),
                                        HgStatus::Ok, "openWriteFile");
  if (status == HgStatus::Error) return status;
  // openWriteFile gives kFull for an empty name; replacing it with kOther lets the writer tell a
  // listing on standard output from a file with an unrecognised extension.
  if (filename.empty()) file_type = HgFileType::kOther;
  else hgLogUser(options_.log_options, HgLogType::kInfo, "Writing the option values to %s", filename.c_str());
  status = interpretCallStatus(options_.log_options,
                               writeOptionsToFile(file, options_.log_options, options_.records,
                                                  report_only_deviations, file_type),
                               status, "writeOptionsToFile");
  return closeStatus(options_.log_options, file, status, "writeOptions");
}

HgStatus vavo_solver::writeInfo(const std::string& filename) const {
  FILE* file = nullptr;
  HgFileType file_type;
  HgStatus status = interpretCallStatus(options_.log_options, openWriteFile(filename, "writeInfo", file, file_type),
                                        HgStatus::Ok, "openWriteFile");
  if (status == HgStatus::Error) return status;
  if (!filename.empty())
    hgLogUser(options_.log_options, HgLogType::kInfo, "Writing the info values to %s", filename.c_str());
  status = interpretCallStatus(options_.log_options,
                               writeInfoToFile(file, info_.valid, info_.records, static_cast<int>(file_type)), status,
                               "writeInfoToFile");
  return closeStatus(options_.log_options, file, status, "writeInfo");
}

HgStatus vavo_solver::writeBasis(const std::string& filename) {
  FILE* file = nullptr;
  HgFileType file_type;
  HgStatus status = interpretCallStatus(options_.log_options, openWriteFile(filename, "writeBasis", file, file_type),
                                        HgStatus::Ok, "openWriteFile");
  if (status == HgStatus::Error) return status;
  // The names are normalised for kMps whatever the extension of the file, and on the model's own
  // LP, so a changed name stays changed. The status is not tested here: the basis is still written
  // and the file still closed.
  status = interpretCallStatus(options_.log_options, normaliseNames(options_.log_options, model_.lp_, HgFileType::kMps),
                               status, "normaliseNames");
  if (!filename.empty()) {
    // A missing basis is no failure: the file is written all the same, and the caller learns of it
    // through the log and a Warning.
    if (basis_.valid) {
      hgLogUser(options_.log_options, HgLogType::kInfo, "Writing the basis to %s", filename.c_str());
    } else {
      hgLogUser(options_.log_options, HgLogType::kWarning, "No basis to write: generated null basis file %s\n",
                filename.c_str());
      // Taking the worse of the two keeps an Error from the step before from being softened to a
      // Warning.
      status = worseStatus(status, HgStatus::Warning);
    }
  }
  writeBasisFile(file, options_, model_.lp_, basis_);
  return closeStatus(options_.log_options, file, status, "writeBasis");
}

// The way out of writeSolution once its file is open; a return that went around it would leave the
// file open and its write errors unnoticed.
HgStatus vavo_solver::returnFromWriteSolution(FILE* file, HgStatus return_status) {
  return closeStatus(options_.log_options, file, return_status, "writeSolution");
}

HgStatus vavo_solver::writeSolution(const std::string& filename, int style) {
  FILE* file = nullptr;
  HgFileType file_type;
  HgStatus status = interpretCallStatus(options_.log_options, openWriteFile(filename, "writeSolution", file, file_type),
                                        HgStatus::Ok, "openWriteFile");
  if (status == HgStatus::Error) return status;
  status = interpretCallStatus(options_.log_options, normaliseNames(options_.log_options, model_.lp_, HgFileType::kMps),
                               status, "normaliseNames");
  if (!filename.empty())
    hgLogUser(options_.log_options, HgLogType::kInfo, "Writing solution to file: <%s>", filename.c_str());
  writeSolutionFile(file, options_, model_, basis_, solution_, info_, model_status_, style);
  // The sparse style ends with the solution: neither basis nor ranging follows it, even when the
  // ranging option is on.
  if (style != kSolutionStyleSparse) {
    if (style == kSolutionStyleRaw) {
      hgFprintfString(file, options_.log_options, "\n# Basis\n");
      writeBasisFile(file, options_, model_.lp_, basis_);
    }
    if (options_.ranging == kHgTrueString) {
      // Ranging is for pure LPs only. The solution has already been written by now, so this Error
      // leaves a file with its solution section but no ranging.
      if (model_.isMip() || model_.hessian_.dim_ != 0) {
        hgLogUser(options_.log_options, HgLogType::kError, "Cannot determine ranging information for MIP or QP\n");
        return returnFromWriteSolution(file, HgStatus::Error);
      }
      // Has to run before writeRangingFile reads ranging_. The heading is printed only after it
      // succeeded, so a failure leaves no empty section behind.
      status = interpretCallStatus(options_.log_options, getRangingInterface(), status, "getRangingInterface");
      if (status == HgStatus::Error) return returnFromWriteSolution(file, HgStatus::Error);
      hgFprintfString(file, options_.log_options, "\n# Ranging\n");
      status = interpretCallStatus(options_.log_options,
                                   writeRangingFile(file, model_.lp_, info_.objective_function_value, basis_,
                                                    solution_, ranging_, style),
                                   status, "writeRangingFile");
    }
  }
  return returnFromWriteSolution(file, status);
}

HgStatus vavo_solver::writeModel(const std::string& filename) { return writeLocalModel(model_, filename); }

HgStatus vavo_solver::writePresolvedModel(const std::string& filename) {
  return writeLocalModel(presolved_model_, filename);
}

HgStatus vavo_solver::writeIisModel(const std::string& filename) {
  // The call comes before iis_.model is used, and an Error ends here with no file touched; a
  // Warning lets the write go on.
  if (getIisInterface() == HgStatus::Error) return HgStatus::Error;
  return writeLocalModel(iis_.model, filename);
}

// Checks the model, then writes it to the file or, for an empty name, reports it to the log. The
// model is a reference and is altered on the way: its names are normalised and its matrix is put
// in column order.
HgStatus vavo_solver::writeLocalModel(HgModel& model, const std::string& filename) {
  HgLp& lp = model.lp_;
  // Brings the matrix's own counts into line with the LP's before the checks below rely on them.
  lp.setMatrixDimensions();
  const HgFileType file_type = getFileType(filename);
  HgStatus status = interpretCallStatus(options_.log_options, normaliseNames(options_.log_options, lp, file_type),
                                        HgStatus::Ok, "normaliseNames");
  lp.ensureColwise();
  if (!lpDimensionsOk("writeLocalModel", lp, options_.log_options)) return HgStatus::Error;
  // A dimension of 0 means that there is no quadratic term and so nothing to check.
  if (model.hessian_.dim_ > 0 && assessHessianDimensions(options_, model.hessian_) == HgStatus::Error)
    return HgStatus::Error;
  // The starts are checked first, and the || keeps the index check from running over starts that
  // have failed.
  if (lp.a_matrix_.assessStart(options_.log_options) == HgStatus::Error ||
      lp.a_matrix_.assessIndexBounds(options_.log_options) == HgStatus::Error)
    return HgStatus::Error;
  // Model files refer to columns and rows by name, so a repeated name would make an entry
  // ambiguous. Columns and rows are checked apart: a column may share its name with a row.
  if (lp.col_hash_.hasDuplicate(lp.col_names_)) {
    hgLogUser(options_.log_options, HgLogType::kError, "Model has repeated column names");
    return returnFromHg(HgStatus::Error);
  }
  if (lp.row_hash_.hasDuplicate(lp.row_names_)) {
    hgLogUser(options_.log_options, HgLogType::kError, "Model has repeated row names");
    return returnFromHg(HgStatus::Error);
  }
  if (!filename.empty()) {
    // The factory returns a bare pointer; the unique_ptr takes ownership, so the writer is freed
    // on each return below.
    std::unique_ptr<Filereader> writer(Filereader::getFilereader(options_.log_options, filename));
    if (!writer) {
      hgLogUser(options_.log_options, HgLogType::kError, "Model file <%s> not supported", filename.c_str());
      return HgStatus::Error;
    }
    hgLogUser(options_.log_options, HgLogType::kInfo, "Writing LP model to file <%s>", filename.c_str());
    status = interpretCallStatus(options_.log_options, writer->writeModelToFile(options_, filename, model), status,
                                 "writeModelToFile");
    return returnFromHg(status);
  }
  reportLp(options_.log_options, lp, HgLogType::kVerbose);
  const HgHessian& hessian = model.hessian_;
  if (hessian.dim_)
    reportHessian(options_.log_options, hessian.dim_, hessian.numNz(), hessian.start_.data(), hessian.index_.data(),
                  hessian.value_.data());
  return returnFromHg(status);
}

// Fills the caller's model and leaves model_ alone, so a file that fails half-way cannot damage
// the model already loaded.
HgStatus vavo_solver::readModelFile(const std::string& filename, HgModel& model) {
  logHeader();
  std::unique_ptr<Filereader> reader(Filereader::getFilereader(options_.log_options, filename));
  if (!reader) {
    hgLogUser(options_.log_options, HgLogType::kError, "Model file %s not supported", filename.c_str());
    return HgStatus::Error;
  }
  const FilereaderRetcode code = reader->readModelFromFile(options_, filename, model);
  reader.reset();
  HgStatus status = HgStatus::Ok;
  if (code != FilereaderRetcode::kOk) {
    interpretFilereaderRetcode(options_.log_options, filename, code);
    // A reader's warning stays a Warning and the model is kept; any other code but kOk becomes an
    // Error.
    status = interpretCallStatus(options_.log_options,
                                 code == FilereaderRetcode::kWarning ? HgStatus::Warning : HgStatus::Error, status,
                                 "readModelFromFile");
    if (status == HgStatus::Error) return status;  // the solver's model stays as it was
  }
  // Replaces whatever name the reader may have set with the one derived from the file name.
  model.lp_.model_name_ = extractModelName(filename);
  return status;
}

HgStatus vavo_solver::readModel(const std::string& filename) {
  HgModel model;
  HgStatus status = readModelFile(filename, model);
  if (status == HgStatus::Error) return status;
  // The local model is moved into passModel and must not be used after this line.
  status = interpretCallStatus(options_.log_options, passModel(std::move(model)), status, "passModel");
  return returnFromHg(status);
}

HgStatus vavo_solver::readSolution(const std::string& filename, int style) {
  return readSolutionFile(filename, options_, model_.lp_, basis_, solution_, style);
}

HgStatus vavo_solver::assessPrimalSolution(bool& valid, bool& integral, bool& feasible) const {
  return assessLpPrimalSolution("", options_, model_.lp_, solution_, valid, integral, feasible);
}

}  // namespace vavo
