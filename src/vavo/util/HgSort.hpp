#pragma once
// One-based heap sorts with companion arrays, the bounded heap of the best values offered, and the
// checks and sorts of index sets used by the model edits.
#include <vector>

#include "vavo/lp_data/HgConst.hpp"

namespace vavo {

void maxHeapify(int* heap_v, int i, int n);
void buildMaxheap(int* heap_v, int n);
void maxHeapsort(int* heap_v, int n);
void maxheapsort(int* heap_v, int n);
void maxHeapify(int* heap_v, int* heap_i, int i, int n);
void buildMaxheap(int* heap_v, int* heap_i, int n);
void maxHeapsort(int* heap_v, int* heap_i, int n);
void maxheapsort(int* heap_v, int* heap_i, int n);
void maxHeapify(double* heap_v, int* heap_i, int i, int n);
void buildMaxheap(double* heap_v, int* heap_i, int n);
void maxHeapsort(double* heap_v, int* heap_i, int n);
void maxheapsort(double* heap_v, int* heap_i, int n);

void addToDecreasingHeap(int& n, int mx_n, std::vector<double>& heap_v, std::vector<int>& heap_ix, double v, int ix);
void sortDecreasingHeap(int n, std::vector<double>& heap_v, std::vector<int>& heap_ix);

bool increasingSetOk(const std::vector<int>& set, int set_entry_lower, int set_entry_upper, bool strict);
bool increasingSetOk(const std::vector<double>& set, double set_entry_lower, double set_entry_upper, bool strict);

void sortSetData(int num_set_entries, std::vector<int>& set, const double* data0, const double* data1,
                 const double* data2, double* sorted_data0, double* sorted_data1, double* sorted_data2);
void sortSetData(int num_set_entries, std::vector<int>& set, const HgVarType* data, HgVarType* sorted_data);

}  // namespace vavo
