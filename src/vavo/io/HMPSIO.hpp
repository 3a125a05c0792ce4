#pragma once
// Fixed-format MPS reader (names in fixed eight-character fields, blanks allowed) and the MPS
// writer shared by both layouts.
#include <string>
#include <vector>

#include "vavo/io/Filereader.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"

namespace vavo {

// Reads into an empty model. Row and column limits of 0 or less mean no limit.
FilereaderRetcode readMps(const HgLogOptions& log_options, const std::string& filename, int mxNumRow, int mxNumCol,
                          HgModel& model, bool& warning_flag, int keep_n_rows);

HgStatus writeModelAsMps(const HgOptions& options, const std::string& filename, const HgModel& model,
                         bool free_format = true);

// 0 on success, -1 on failure.
int writeMps(const HgLogOptions& log_options, const std::string& filename, const std::string& model_name, int num_row,
             int num_col, int q_dim, ObjSense sense, double offset, const std::vector<double>& col_cost,
             const std::vector<double>& col_lower, const std::vector<double>& col_upper,
             const std::vector<double>& row_lower, const std::vector<double>& row_upper,
             const std::vector<int>& a_start, const std::vector<int>& a_index, const std::vector<double>& a_value,
             const std::vector<int>& q_start, const std::vector<int>& q_index, const std::vector<double>& q_value,
             HessianFormat q_format, const std::vector<HgVarType>& integrality, const std::string& objective_name,
             const std::vector<std::string>& col_names, const std::vector<std::string>& row_names,
             bool use_free_format);

}  // namespace vavo
