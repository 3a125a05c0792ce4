#pragma once
// The data-model classes the framework hands around by shared pointer only; the data model
// sits above the framework, so its headers are never included here.

namespace zr::sat { class cnf_storage; class cnf_parser; }
namespace zr::lp { class lp_storage; class lp_model; class lp_solution; }
namespace zr::wit { class witness_data; class witness_interpreter; }
namespace zr::ulmo { class lp_parser_system; }
