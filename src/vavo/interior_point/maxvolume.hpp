#pragma once
// Basis improvement by volume-increasing exchanges: an exchange of a basic for a nonbasic variable
// multiplies the volume of the column-scaled basis by the magnitude of the scaled tableau entry at
// the pivot.
#include <vector>

#include "vavo/interior_point/basis.hpp"

namespace ipcx {

class Maxvolume {
 public:
  explicit Maxvolume(const Control& control);

  // colscale (n+m, may be null): column scales. 0 or the code of an interrupt or basis failure.
  Int RunSequential(const double* colscale, Basis& basis);
  Int RunHeuristic(const double* colscale, Basis& basis);

  Int updates() const { return updates_; }
  Int skipped() const { return skipped_; }
  Int passes() const { return passes_; }
  Int slices() const { return slices_; }
  double volinc() const { return volinc_; }
  double time() const { return time_; }
  Int tblnnz() const { return tblnnz_; }
  double tblmax() const { return tblmax_; }
  double frobnorm_squared() const { return frobnorm_squared_; }
  void Reset();

 private:
  struct Slice {
    Slice(Int m, Int n);
    Vector colscale;                 // candidate scale c_j (0: no candidate)
    Vector invscale_basic;           // inverse basic scale d_p (0: basic free)
    std::vector<bool> in_slice;      // positions of the current slice
    Vector colweights;               // score of every candidate over the slice
    IndexedVector lhs;               // B^-1 a_j; work vector of the tableau row
    IndexedVector row;               // tableau row
    Vector work;
  };
  Int Driver(Basis& basis, Slice& slice);
  Int ScaleFtran(double colscale_jn, const Vector& invscale_basic, IndexedVector& ftran);

  const Control& control_;
  Int updates_ = 0;
  Int skipped_ = 0;
  Int passes_ = 0;
  Int slices_ = 0;
  double volinc_ = 0;
  double time_ = 0;
  Int tblnnz_ = 0;
  double tblmax_ = 0;
  double frobnorm_squared_ = 0;
};

}  // namespace ipcx
