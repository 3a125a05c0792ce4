#pragma once
// Clause sinks: the abstract database with its conditional stack, a counter and a vector store.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pb/auxvarmanager.hpp"
#include "pb/formula.hpp"
#include "pb/pbconfig.hpp"

class ClauseDatabase {
 public:
  ClauseDatabase() = default;
  explicit ClauseDatabase(const std::shared_ptr<PBConfigClass>& config);
  ClauseDatabase(const ClauseDatabase&) = delete;
  ClauseDatabase& operator=(const ClauseDatabase&) = delete;

  virtual int polarityClausify(const Formula& f, AuxVarManager& auxvars);
  virtual void addClauseIntern(const std::vector<int32_t>& clause) = 0;
  virtual ~ClauseDatabase() = default;
  virtual void add_clause(const std::vector<int32_t>& clause);
  virtual void addFormula(const Formula& f, AuxVarManager& auxvars);
  virtual void addUnsat();

  void addClauses(const std::vector<std::vector<int32_t>>& clauses) {
    for (const auto& c : clauses) add_clause(c);
  }
  void addConditional(int32_t lit) { conditional_lits.push_back(lit); }
  void addConditionals(const std::vector<int32_t>& lits) {
    conditional_lits.insert(conditional_lits.end(), lits.begin(), lits.end());
  }
  std::vector<int32_t>& getConditionals() { return conditional_lits; }
  // Removes the last n conditionals (those one encoding pushed).
  void popConditionals(size_t n) { conditional_lits.resize(conditional_lits.size() >= n ? conditional_lits.size() - n : 0); }
  bool isSetToUnsat() const { return unsat_flag; }
  void deleteIsSetToUnsatFlag() { unsat_flag = false; }
  const std::shared_ptr<PBConfigClass>& getConfig() const { return config; }

  void to_string(std::string& out) const;
  std::string to_string_bind() const {
    std::string s;
    to_string(s);
    return s;
  }

  // Encoders assemble one clause here and hand it to add_clause.
  std::vector<int32_t> clause_buffer;

  // Helpers for the encoders: add the buffered clause and empty the buffer.
  void add_buffer() {
    if (direct) {
      addDirect(clause_buffer.data(), clause_buffer.size());
    } else {
      add_clause(clause_buffer);
    }
    clause_buffer.clear();
  }
  void add2(int32_t a, int32_t b) {
    if (direct) return addFixed<2>({a, b});
    clause_buffer.assign({a, b});
    add_buffer();
  }
  void add3(int32_t a, int32_t b, int32_t c) {
    if (direct) return addFixed<3>({a, b, c});
    clause_buffer.assign({a, b, c});
    add_buffer();
  }
  void add1(int32_t a) {
    if (direct) return addFixed<1>({a});
    clause_buffer.assign({a});
    add_buffer();
  }
  // The clause lits[0..n) through add_clause; lits must not point into clause_buffer.
  void addLits(const int32_t* lits, size_t n) {
    if (direct) {
      addDirect(lits, n);
      return;
    }
    clause_buffer.assign(lits, lits + n);
    add_clause(clause_buffer);
    clause_buffer.clear();
  }
  // Room for n more clauses in a storing sink; encoders that know their size up front call it.
  void reserveClauses(size_t n) {
    if (!direct) return;
    const size_t need = direct->size() + n;
    if (need > direct->capacity()) direct->reserve(std::max(need, 2 * direct->capacity()));
  }

 protected:
  // Set by the vector store (which nothing derives from): the helpers above append to it in
  // place, which is what add_clause followed by its addClauseIntern would store, without the
  // scratch copy and the two virtual calls per clause.
  std::vector<std::vector<int32_t>>* direct = nullptr;

 private:
  // Short clauses of known length into the vector store; kept out of line so that the
  // encoders' loops stay small.
  template <size_t N>
  [[gnu::noinline]] void addFixed(const int32_t (&lits)[N]) {
    if (conditional_lits.empty() && !(config && config->check_for_dup_literals)) {
      direct->emplace_back(lits, lits + N);
      return;
    }
    addDirect(lits, N);
  }
  // Any clause into the vector store, conditionals and the duplicate check included.
  void addDirect(const int32_t* lits, size_t n);
  std::vector<int32_t> clause_buffer_direct;  // the clause on the checking path

 protected:
  bool unsat_flag = false;
  std::unordered_map<uint32_t, int32_t> literal_cache;
  std::vector<int32_t> conditional_lits;
  std::shared_ptr<PBConfigClass> config;
  std::vector<int32_t> outer_clause;
  std::vector<int32_t> with_conditionals;  // scratch of add_clause
};

class CountingClauseDatabase : public ClauseDatabase {
 public:
  explicit CountingClauseDatabase(std::shared_ptr<PBConfigClass> config) : ClauseDatabase(config) {}
  void addClauseIntern(const std::vector<int32_t>&) override { ++clause_count; }
  void clearDataBase() { clause_count = 0; }
  uint64_t getNumberOfClauses() const { return clause_count; }

 private:
  uint64_t clause_count = 0;
};

class VectorClauseDatabase final : public ClauseDatabase {
 public:
  VectorClauseDatabase() : own(std::make_shared<std::vector<std::vector<int32_t>>>()), clauses(own.get()) {
    direct = clauses;
  }
  explicit VectorClauseDatabase(const std::shared_ptr<PBConfigClass>& config)
      : ClauseDatabase(config), own(std::make_shared<std::vector<std::vector<int32_t>>>()), clauses(own.get()) {
    direct = clauses;
  }
  // Works directly on the caller's list, which must outlive the database.
  VectorClauseDatabase(const std::shared_ptr<PBConfigClass>& config, std::vector<std::vector<int32_t>>& list)
      : ClauseDatabase(config), clauses(&list) {
    direct = clauses;
  }

  void addClauseIntern(const std::vector<int32_t>& clause) override { clauses->push_back(clause); }
  std::vector<std::vector<int32_t>>& getClauses() { return *clauses; }
  void clearDatabase() {
    clauses->clear();
    deleteIsSetToUnsatFlag();
  }
  void resetInternalUnsatState() { deleteIsSetToUnsatFlag(); }
  void to_string(std::string& out) const;
  std::string to_string_bind() const {
    std::string s;
    to_string(s);
    return s;
  }
  std::string printFormula() const;

 private:
  std::shared_ptr<std::vector<std::vector<int32_t>>> own;
  std::vector<std::vector<int32_t>>* clauses;
};
