#pragma once
// The positive-reduct checks shared by the redundancy techniques.
#include <cstdint>

#include "core/zr_vector.hpp"

namespace mxpr {
class Preprocessor;
namespace tech {
// True when the filtered positive reduct of the hard clauses under the assignment falsifying C
// (C sorted ascending), with C itself, is satisfiable: C may then be added to the hard clauses
// without losing an optimal solution, provided no label variable occurs in C (the witness then
// leaves the objective alone). B = b0, b1, ... (literals the hard clauses make equivalent) adds
// b0 <-> bi for i >= 1. Undecided counts as false.
bool checkFilteredPositiveReduct(Preprocessor& p, const zr::zr_vector<int>& C, const zr::zr_vector<int>& B);
// True when unit propagation shows C implied by the hard clauses, or when the clause of the
// negated implied literals over live non-label variables passes the filtered check.
bool checkExtendedPositiveReduct(Preprocessor& p, const zr::zr_vector<int>& C, const zr::zr_vector<int>& B);
// Drops literals of C that imply another literal of C under unit propagation. A literal forced
// by propagation is fixed instead: C is emptied and the number of clauses removed returned.
int trimReductClause(Preprocessor& p, zr::zr_vector<int>& C);
}  // namespace tech

// The number of literals two ascending lists share when it exceeds t; 0 as soon as it cannot.
uint64_t hasMoreInCommon(const zr::zr_vector<int>& a, const zr::zr_vector<int>& b, uint64_t t);
}  // namespace mxpr
