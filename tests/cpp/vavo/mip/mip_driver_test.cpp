#include "vavo/mip/mip_test_util.hpp"
