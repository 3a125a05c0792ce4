// Fan-out stubs: every report is dropped until the observers exist.
#include "sat/cdst/proof.hpp"

#include "sat/cdst/internal.hpp"

namespace cdst {

Proof::Proof(InternalState& state) : internal(&state) {}
void Proof::connect_checker(std::shared_ptr<Checker>&) {}
void Proof::connect_tracer(std::shared_ptr<Tracer>&) {}
void Proof::connect_lrat_builder(std::shared_ptr<LratBuilder>&) {}
void Proof::connect_lrat_checker(std::shared_ptr<LratChecker>&) {}
void Proof::add_original_clause(const raw_clause&) {}
void Proof::add_external_original_clause(const raw_clause&) {}
void Proof::delete_external_original_clause(const raw_clause&) {}
void Proof::add_derived_empty_clause(uint32_t) {}
void Proof::add_derived_empty_clause(uint32_t, const chain_t&) {}
void Proof::add_derived_unit_clause(uint32_t, int) {}
void Proof::add_derived_unit_clause(uint32_t, int, const chain_t&) {}
void Proof::add_derived_clause(const Clause&) {}
void Proof::add_derived_clause(const Clause&, const chain_t&) {}
void Proof::add_derived_clause(const raw_clause&) {}
void Proof::add_derived_clause(const raw_clause&, const chain_t&) {}
void Proof::delete_clause(const Clause&) {}
void Proof::delete_clause(const raw_clause&) {}
void Proof::delete_unit_clause(uint32_t, int) {}
void Proof::finalize_clause(const Clause&) {}
void Proof::finalize_clause(const raw_clause&) {}
void Proof::finalize_unit(uint32_t, int) {}
void Proof::finalize_external_unit(uint32_t, int) {}
void Proof::strengthen_clause(Clause&, int) {}
void Proof::strengthen_clause(Clause&, int, const chain_t&) {}
void Proof::otfs_strengthen_clause(Clause&, const raw_clause&) {}
void Proof::otfs_strengthen_clause(Clause&, const raw_clause&, const chain_t&) {}
void Proof::flush_clause(Clause&) {}
void Proof::finalize_proof(uint32_t) {}
void Proof::set_first_id(uint32_t) {}

void InternalState::new_proof_on_demand() {}
void InternalState::build_full_lrat() {}
bool InternalState::trace(const std::string&) { return false; }
void InternalState::check() {}
void InternalState::close_trace() {}
void InternalState::flush_trace() {}

}  // namespace cdst
