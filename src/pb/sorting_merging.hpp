/*
 * Declares encoders that put a list of literals in sorted order, or join two lists into one,
 * writing the resulting literals to output. sort and merge take a 64-bit output count while the
 * direct, recursive and counter variants take an int, so a count must fit an int before it reaches
 * them. The functions ending in _value receive neither a database nor a variable manager, so they
 * can be called to weigh a variant without emitting anything.
 */
#pragma once
// Cardinality networks: sorters and mergers whose output i means "at least i+1 inputs are true".
#include <cstdint>
#include <vector>

#include "pb/auxvarmanager.hpp"
#include "pb/clausedatabase.hpp"

namespace PBL::Sorting {

// Says which way the implications between inputs and outputs run. For two inputs and output 1, the
// first direction makes two true inputs force the output, the second makes a true output force
// both inputs.
enum class Impl_Dir : int32_t { INPUT_TO_OUTPUT = 0, OUTPUT_TO_INPUT = 1, BOTH = 2 };

// m is the number of outputs wanted; it is reduced to the input count, so any 64-bit value is fine.
void sort(int64_t m, const std::vector<int32_t>& input, ClauseDatabase& formula, AuxVarManager& auxvars,
          std::vector<int32_t>& output, Impl_Dir direction);
void merge(int64_t m, const std::vector<int32_t>& a, const std::vector<int32_t>& b, ClauseDatabase& formula,
           AuxVarManager& auxvars, std::vector<int32_t>& output, Impl_Dir direction);

void recursive_sorter(int m, int l, const std::vector<int32_t>& input, ClauseDatabase& formula, AuxVarManager& auxvars,
                      std::vector<int32_t>& output, Impl_Dir direction);
// Takes no direction, unlike recursive_sorter, so a caller cannot ask for one here.
void direct_sorter(int m, const std::vector<int32_t>& input, ClauseDatabase& formula, AuxVarManager& auxvars,
                   std::vector<int32_t>& output);
void counter_sorter(int m, const std::vector<int32_t>& input, ClauseDatabase& formula, AuxVarManager& auxvars,
                    std::vector<int32_t>& output);
void direct_merger(int m, const std::vector<int32_t>& a, const std::vector<int32_t>& b, ClauseDatabase& formula,
                   AuxVarManager& auxvars, std::vector<int32_t>& output);
void recursive_merger(int m, const std::vector<int32_t>& a, int na, const std::vector<int32_t>& b, int nb,
                      ClauseDatabase& formula, AuxVarManager& auxvars, std::vector<int32_t>& output,
                      Impl_Dir direction);
void comparator(int32_t a, int32_t b, int32_t c, int32_t d, ClauseDatabase& formula, Impl_Dir direction);

int64_t value_function(int64_t clauses, int64_t vars);
int64_t direct_sorter_value(int64_t m, int64_t n, Impl_Dir direction);
int64_t counter_sorter_value(int64_t m, int64_t n, Impl_Dir direction);
int64_t direct_merger_value(int64_t m, int64_t na, int64_t nb, Impl_Dir direction);
int64_t recursive_sorter_value(int m, int n, Impl_Dir direction);
int64_t recursive_sorter_value(int m, int n, int l, Impl_Dir direction);
int64_t recursive_merger_value(int m, int na, int nb, Impl_Dir direction);

}  // namespace PBL::Sorting
