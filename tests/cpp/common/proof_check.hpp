/*
 * Decides whether a textual or binary proof refutes a given formula. A parse function turns the
 * proof into a list of Steps, and the check function for that format replays them in order against
 * a Database, which is loaded with the formula's clauses first or, for FRAT, takes them in as
 * original lines. A lemma is tested before it is added, so it can rest only on clauses live at
 * that point. Each test assigns the negated lemma, looks for a conflict and undoes the assignment,
 * so checks share clauses but no variable values.
 */
#pragma once
// Independent proof checkers for the tests: DRAT (forward RUP with a RAT fallback), LRAT
// (hint replay) and FRAT, each in text and binary form. Shares no code with the solver.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace proof_check {

using Clause = std::vector<int>;

// A default Step is an addition without literals, which parse_drat relies on to tell that no
// clause is pending at the end of the text.
struct Step {
  char kind = 'a';  // 'a' add, 'd' delete, 'o' original, 'f' final
  uint64_t id = 0;
  Clause lits;
  std::vector<uint64_t> hints;  // LRAT / FRAT hints, or the ids of an LRAT deletion
  bool has_hints = false;
};

// ------------------------------------------------------------------------------------------
// Readers

class Bytes {
 public:
  explicit Bytes(const std::string& s) : data(s) {}
  bool done() const { return pos >= data.size(); }
  // Does not check the end of the data, so callers test done() first.
  unsigned char next() { return static_cast<unsigned char>(data[pos++]); }
  // Reads seven bits per byte, lowest group first, with the high bit meaning that more follow. The
  // bytes 0x81 0x01 give 1 + (1 << 7) = 129. Fails if the data ends inside a number or if ten
  // bytes pass without a last one.
  bool number(uint64_t& u) {
    u = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
      if (done()) return false;
      unsigned char b = next();
      u |= uint64_t(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool literal(int& lit) {
    uint64_t u;
    if (!number(u)) return false;
    // The low bit is the sign and the rest the variable: 129 is -64 and 128 is 64. Zero stays 0,
    // which ends a clause.
    lit = u & 1 ? -int(u >> 1) : int(u >> 1);
    return true;
  }

 private:
  // Only a reference is held, so the string must outlive the reader. A copy of the reader has its
  // own position over the same data, which parse_frat uses to look ahead.
  const std::string& data;
  size_t pos = 0;
};

class Tokens {
 public:
  explicit Tokens(const std::string& s) : data(s) {}
  // next whitespace-separated token; empty at the end
  std::string next() {
    while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos]))) pos++;
    size_t b = pos;
    while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) pos++;
    return data.substr(b, pos - b);
  }

 private:
  const std::string& data;
  size_t pos = 0;
};

// The empty token that Tokens gives at the end is no number, so the parsers' inner loops fail on a
// truncated record instead of running on. A lone "-" is refused too.
inline bool is_number(const std::string& t) {
  if (t.empty()) return false;
  size_t i = t[0] == '-' ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); i++)
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  return true;
}

inline bool parse_drat(const std::string& text, bool binary, std::vector<Step>& steps) {
  if (binary) {
    Bytes in(text);
    while (!in.done()) {
      Step s;
      s.kind = char(in.next());
      if (s.kind != 'a' && s.kind != 'd') return false;
      for (int lit;;) {
        if (!in.literal(lit)) return false;
        if (!lit) break;
        s.lits.push_back(lit);
      }
      steps.push_back(s);
    }
    return true;
  }
  Tokens in(text);
  Step s;
  for (std::string t = in.next(); !t.empty(); t = in.next()) {
    if (t == "d") {
      s.kind = 'd';
      continue;
    }
    if (!is_number(t)) return false;
    int lit = std::stoi(t);
    if (lit) {
      s.lits.push_back(lit);
      continue;
    }
    steps.push_back(s);
    // Starting afresh also resets the kind, so a "d" holds for one clause only.
    s = Step();
  }
  // Anything left in s means the text stopped before a closing 0: "1 -2 0 3" fails because 3 is
  // still pending, and so does a trailing "d".
  return s.lits.empty() && s.kind == 'a';
}

inline bool parse_lrat(const std::string& text, bool binary, std::vector<Step>& steps) {
  if (binary) {
    Bytes in(text);
    while (!in.done()) {
      Step s;
      s.kind = char(in.next());
      // A binary deletion has no id of its own; the ids to delete go into hints, as in the text
      // form.
      if (s.kind == 'd') {
        for (uint64_t u;;) {
          if (!in.number(u)) return false;
          if (!u) break;
          s.hints.push_back(u / 2);
        }
      } else if (s.kind == 'a') {
        // The step's own id is read as it stands, while hints carry a sign in their low bit and
        // are halved: id 7 is written as 7, but a hint to clause 7 as 14.
        if (!in.number(s.id)) return false;
        for (int lit;;) {
          if (!in.literal(lit)) return false;
          if (!lit) break;
          s.lits.push_back(lit);
        }
        for (uint64_t u;;) {
          if (!in.number(u)) return false;
          if (!u) break;
          if (u & 1) return false;  // negative (RAT) hints are not produced
          s.hints.push_back(u / 2);
        }
        s.has_hints = true;
      } else {
        return false;
      }
      steps.push_back(s);
    }
    return true;
  }
  Tokens in(text);
  for (std::string t = in.next(); !t.empty(); t = in.next()) {
    Step s;
    if (!is_number(t)) return false;
    s.id = std::stoull(t);
    // The token after the id settles the form. "8 d 3 4 0" deletes clauses 3 and 4, while "8 1 -2
    // 0 3 5 0" adds {1, -2} with hints 3 and 5; there the token is already the first literal, so
    // the loop below starts from it.
    std::string u = in.next();
    if (u == "d") {
      s.kind = 'd';
      for (std::string h = in.next();; h = in.next()) {
        if (!is_number(h)) return false;
        if (h == "0") break;
        s.hints.push_back(std::stoull(h));
      }
    } else {
      for (std::string l = u;; l = in.next()) {
        if (!is_number(l)) return false;
        if (l == "0") break;
        s.lits.push_back(std::stoi(l));
      }
      for (std::string h = in.next();; h = in.next()) {
        if (!is_number(h) || h[0] == '-') return false;
        if (h == "0") break;
        s.hints.push_back(std::stoull(h));
      }
      s.has_hints = true;
    }
    steps.push_back(s);
  }
  return true;
}

inline bool parse_frat(const std::string& text, bool binary, std::vector<Step>& steps) {
  if (binary) {
    Bytes in(text);
    while (!in.done()) {
      Step s;
      s.kind = char(in.next());
      if (s.kind != 'a' && s.kind != 'd' && s.kind != 'o' && s.kind != 'f') return false;
      if (!in.number(s.id)) return false;
      for (int lit;;) {
        if (!in.literal(lit)) return false;
        if (!lit) break;
        s.lits.push_back(lit);
      }
      steps.push_back(s);
      if (s.kind == 'a' && !in.done()) {
        // a hint part follows as its own 'l' record
        Bytes probe = in;
        // Peeks through a copy because the next byte may be the kind of an unrelated step, which
        // the outer loop must still see; `in` moves past it only when it is 'l'.
        if (probe.next() == 'l') {
          in.next();
          for (uint64_t u;;) {
            if (!in.number(u)) return false;
            if (!u) break;
            steps.back().hints.push_back(u / 2);
          }
          steps.back().has_hints = true;
        }
      }
    }
    return true;
  }
  Tokens in(text);
  std::string t = in.next();
  while (!t.empty()) {
    Step s;
    if (t.size() != 1 || std::string("adof").find(t[0]) == std::string::npos) return false;
    s.kind = t[0];
    std::string id = in.next();
    if (!is_number(id)) return false;
    s.id = std::stoull(id);
    for (std::string l = in.next();; l = in.next()) {
      if (!is_number(l)) return false;
      if (l == "0") break;
      s.lits.push_back(std::stoi(l));
    }
    // This token is either "l", the next step's kind or empty at the end, so it is kept in t for
    // the next round rather than read again.
    t = in.next();
    if (t == "l") {
      for (std::string h = in.next();; h = in.next()) {
        if (!is_number(h) || h[0] == '-') return false;
        if (h == "0") break;
        s.hints.push_back(std::stoull(h));
      }
      s.has_hints = true;
      t = in.next();
    }
    steps.push_back(s);
  }
  return true;
}

// ------------------------------------------------------------------------------------------
// Clause database with unit propagation from scratch for every check (two watches per clause;
// watch positions stay valid for any assignment, so nothing is kept between checks).

class Database {
 public:
  // Stays set once the empty clause has been added, even if that clause is removed later, and
  // makes every rup call succeed.
  bool inconsistent = false;  // holds the empty clause

  void add(uint64_t id, Clause c) {
    // Sorting brings duplicates together. They must go because {2, 2} has to count as a unit, and
    // because the two watched positions must hold different literals.
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    for (int l : c) grow(l);
    if (c.empty()) inconsistent = true;
    Entry e{std::move(c), true};
    size_t idx = entries.size();
    entries.push_back(std::move(e));
    by_id[id] = idx;
    const Clause& lits = entries[idx].lits;
    // Units have no second literal to watch, so they are kept in a list of their own that rup
    // assigns before it propagates.
    if (lits.size() == 1) units.push_back(idx);
    else if (lits.size() >= 2) {
      watch(lits[0]).push_back(idx);
      watch(lits[1]).push_back(idx);
    }
  }
  bool remove(uint64_t id) {
    auto it = by_id.find(id);
    if (it == by_id.end()) return false;
    // The entry stays in place so that the indexes held in units and the watch lists remain valid;
    // rup, rat and propagate skip entries that are not live.
    entries[it->second].live = false;
    by_id.erase(it);
    return true;
  }
  // The pointer is good only until the next add, which may move the entries. The literals may be
  // in another order than they were given, since propagate swaps them.
  const Clause* find(uint64_t id) const {
    auto it = by_id.find(id);
    return it == by_id.end() ? nullptr : &entries[it->second].lits;
  }
  size_t size() const { return by_id.size(); }

  // Reverse unit propagation: the negation of 'c' propagates to a conflict.
  bool rup(const Clause& c) {
    if (inconsistent) return true;
    bool conflict = false;
    for (int l : c) {
      grow(l);
      // Failing to assign -l means l is already true, so c contains both l and -l and holds
      // trivially.
      if (!assign(-l)) conflict = true;
    }
    for (size_t i = 0; !conflict && i < units.size(); i++)
      if (entries[units[i]].live && !assign(entries[units[i]].lits[0])) conflict = true;
    if (!conflict) conflict = !propagate();
    // Has to run on both outcomes, as the next check expects every variable to be unassigned.
    reset();
    return conflict;
  }

  // Resolution asymmetric tautology on the first literal, for lemmas that are not RUP.
  bool rat(const Clause& c) {
    if (c.empty()) return false;
    // The pivot is the first literal as the proof wrote it, so the lemma must be passed unsorted.
    int p = c[0];
    for (const Entry& e : entries) {
      if (!e.live || std::find(e.lits.begin(), e.lits.end(), -p) == e.lits.end()) continue;
      // Every live clause with -p must give a resolvent that is RUP. For c = {1, 2} and the clause
      // {-1, 3}, r is {1, 2, 3}; p is kept in r. If no clause has -p, the lemma passes at once.
      Clause r = c;
      for (int l : e.lits)
        if (l != -p) r.push_back(l);
      if (!rup(r)) return false;
    }
    return true;
  }

  // LRAT hint replay: every hint is unit or falsified under the negated clause.
  bool hints_ok(const Clause& c, const std::vector<uint64_t>& hints) {
    for (int l : c) grow(l);
    bool ok = false;
    for (int l : c)
      if (!assign(-l)) ok = true;  // tautology
    for (size_t i = 0; !ok && i < hints.size(); i++) {
      const Clause* h = find(hints[i]);
      // A hint to an unknown or deleted id ends the replay, and the step fails.
      if (!h) break;
      // every literal but one must be false; a hint whose remaining literal is already true
      // adds nothing but is harmless
      int unit = 0, open = 0;
      for (int l : *h) {
        // False literals drop out, and a repeat of the one already found is not counted twice.
        if (value(l) < 0 || l == unit) continue;
        unit = l;
        open++;
      }
      // With all its literals false the hint is the conflict sought. One remaining literal is
      // forced for the hints that follow, so their order matters; two or more mean that the hint
      // proves nothing yet.
      if (open == 0) ok = true;
      else if (open == 1) assign(unit);
      else break;
    }
    reset();
    return ok;
  }

 private:
  struct Entry {
    Clause lits;
    bool live;
  };
  std::vector<Entry> entries;
  std::unordered_map<uint64_t, size_t> by_id;
  std::vector<size_t> units;
  std::vector<std::vector<size_t>> watches;
  std::vector<signed char> vals;
  std::vector<int> trail;

  // Must precede value, assign or watch for a variable not seen before, since those index without
  // a check.
  void grow(int l) {
    size_t v = size_t(l < 0 ? -l : l);
    if (v >= vals.size()) {
      vals.resize(v + 1, 0);
      // There are two lists per variable: literal 3 uses index 6 and -3 index 7, so variable 3
      // needs a size of 8.
      watches.resize(2 * (v + 1));
    }
  }
  std::vector<size_t>& watch(int l) { return watches[2 * size_t(l < 0 ? -l : l) + (l < 0)]; }
  int value(int l) const { return l < 0 ? -vals[size_t(-l)] : vals[size_t(l)]; }
  // False only if l is already false. A literal that is already true is not put on the trail
  // again, so each variable is there at most once and reset clears it.
  bool assign(int l) {
    int v = value(l);
    if (v > 0) return true;
    if (v < 0) return false;
    vals[size_t(l < 0 ? -l : l)] = l < 0 ? -1 : 1;
    trail.push_back(l);
    return true;
  }
  void reset() {
    for (int l : trail) vals[size_t(l < 0 ? -l : l)] = 0;
    trail.clear();
  }
  bool propagate() {
    // The trail doubles as the work queue: literals assigned inside the loop are appended and
    // visited in turn.
    for (size_t next = 0; next < trail.size(); next++) {
      int f = -trail[next];
      std::vector<size_t>& ws = watch(f);
      size_t j = 0;
      bool conflict = false;
      for (size_t i = 0; i < ws.size(); i++) {
        size_t idx = ws[i];
        Entry& e = entries[idx];
        if (!e.live) continue;  // dropped lazily
        if (conflict) {
          // After a conflict the remaining entries are still copied down, because the resize below
          // would otherwise drop their watches for later checks.
          ws[j++] = idx;
          continue;
        }
        Clause& c = e.lits;
        // Puts the false literal in position 1 and the other watch in position 0. For {1, 2, 3}
        // with 1 false the order becomes 2, 1, 3. If 3 is not false, it swaps with 1 and the
        // clause moves to the list of 3; if it is false, 2 is forced.
        if (c[0] == f) std::swap(c[0], c[1]);
        if (value(c[0]) > 0) {
          ws[j++] = idx;
          continue;
        }
        size_t k = 2;
        while (k < c.size() && value(c[k]) < 0) k++;
        if (k < c.size()) {
          std::swap(c[1], c[k]);
          // The new watch is not false while f is, so this appends to a different list and ws
          // stays valid during the loop.
          watch(c[1]).push_back(idx);
          continue;
        }
        ws[j++] = idx;
        if (!assign(c[0])) conflict = true;
      }
      ws.resize(j);
      if (conflict) return false;
    }
    return true;
  }
};

inline std::vector<int> sorted(Clause c) {
  std::sort(c.begin(), c.end());
  c.erase(std::unique(c.begin(), c.end()), c.end());
  return c;
}

// ------------------------------------------------------------------------------------------
// Checkers: true when the proof derives the empty clause from 'formula' soundly.

inline bool check_drat(const std::vector<Clause>& formula, const std::string& proof, bool binary,
                       std::string* why = nullptr) {
  std::vector<Step> steps;
  if (!parse_drat(proof, binary, steps)) {
    if (why) *why = "parse error";
    return false;
  }
  Database db;
  std::map<Clause, std::vector<uint64_t>> ids;  // sorted literals -> live ids
  uint64_t next_id = 1;
  for (const Clause& c : formula) {
    // DRAT deletes by literals, not by id, so clauses are looked up by their sorted form: a lemma
    // written 3 -1 is found by "d -1 3 0". Equal clauses share a key, and each deletion takes one
    // copy.
    ids[sorted(c)].push_back(next_id);
    db.add(next_id++, c);
  }
  // A formula that already holds the empty clause needs no steps, though its proof must still
  // parse.
  if (db.inconsistent) return true;
  for (size_t i = 0; i < steps.size(); i++) {
    const Step& s = steps[i];
    if (s.kind == 'd') {
      Clause key = sorted(s.lits);
      auto it = ids.find(key);
      if (it == ids.end() || it->second.empty()) continue;  // unknown deletions are ignored
      if (key.size() == 1) continue;                         // unit deletions are ignored
      db.remove(it->second.back());
      it->second.pop_back();
      continue;
    }
    // The cheaper test runs first; rat calls rup once for each clause that contains the negated
    // pivot.
    if (!db.rup(s.lits) && !db.rat(s.lits)) {
      if (why) *why = "lemma " + std::to_string(i) + " fails";
      return false;
    }
    if (s.lits.empty()) return true;
    ids[sorted(s.lits)].push_back(next_id);
    db.add(next_id++, s.lits);
  }
  if (why) *why = "no empty clause";
  return false;
}

inline bool check_lrat(const std::vector<Clause>& formula, const std::string& proof, bool binary,
                       std::string* why = nullptr) {
  std::vector<Step> steps;
  if (!parse_lrat(proof, binary, steps)) {
    if (why) *why = "parse error";
    return false;
  }
  Database db;
  // Formula clauses are numbered from 1 in their given order, and the proof's hints must refer to
  // them by those ids.
  for (size_t i = 0; i < formula.size(); i++) db.add(i + 1, formula[i]);
  for (size_t i = 0; i < steps.size(); i++) {
    const Step& s = steps[i];
    if (s.kind == 'd') {
      // Ids that are not live are passed over here, whereas check_frat fails on them.
      for (uint64_t id : s.hints) db.remove(id);
      continue;
    }
    if (db.find(s.id)) {
      if (why) *why = "id " + std::to_string(s.id) + " reused";
      return false;
    }
    if (!db.hints_ok(s.lits, s.hints)) {
      if (why) *why = "step " + std::to_string(s.id) + " fails its hints";
      return false;
    }
    if (s.lits.empty()) return true;
    db.add(s.id, s.lits);
  }
  if (why) *why = "no empty clause";
  return false;
}

// Original lines must name formula clauses, each copy of a formula clause live at most once (a
// deleted original may come back under a new id); additions are checked by their hints when
// given, else by unit propagation; a final line ends its clause; the empty clause must be added.
inline bool check_frat(const std::vector<Clause>& formula, const std::string& proof, bool binary,
                       std::string* why = nullptr) {
  std::vector<Step> steps;
  if (!parse_frat(proof, binary, steps)) {
    if (why) *why = "parse error";
    return false;
  }
  std::map<Clause, int> available;
  for (const Clause& c : formula) available[sorted(c)]++;
  std::map<uint64_t, Clause> original_of;  // live original lines by id
  Database db;
  bool refuted = false;
  for (size_t i = 0; i < steps.size(); i++) {
    const Step& s = steps[i];
    switch (s.kind) {
      case 'o': {
        auto it = available.find(sorted(s.lits));
        if (it == available.end() || it->second == 0) {
          if (why) *why = "original " + std::to_string(s.id) + " not in the formula";
          return false;
        }
        // Uses up one copy: if the formula holds {1, 2} twice, a third original line for it fails
        // unless one of the first two has been deleted.
        it->second--;
        original_of[s.id] = it->first;
        db.add(s.id, s.lits);
        break;
      }
      case 'a': {
        if (db.find(s.id)) {
          if (why) *why = "id " + std::to_string(s.id) + " reused";
          return false;
        }
        // An empty hint list is treated like none and falls back to propagation. RAT is not tried
        // for this format.
        bool ok = s.has_hints && !s.hints.empty() ? db.hints_ok(s.lits, s.hints) : db.rup(s.lits);
        if (!ok) {
          if (why) *why = "step " + std::to_string(s.id) + " fails";
          return false;
        }
        // The loop goes on after the empty clause, so a bad later step still fails the proof.
        if (s.lits.empty()) refuted = true;
        db.add(s.id, s.lits);
        break;
      }
      case 'd':
        if (!db.remove(s.id)) {
          if (why) *why = "deleted id " + std::to_string(s.id) + " unknown";
          return false;
        }
        if (auto o = original_of.find(s.id); o != original_of.end()) {
          // Deleting an original gives its copy back, so that it can return under another id.
          available[o->second]++;
          original_of.erase(o);
        }
        break;
      case 'f':
        // a final clause leaves the proof as a deleted one does: nothing after may use it
        if (!db.find(s.id) || sorted(*db.find(s.id)) != sorted(s.lits)) {
          if (why) *why = "final id " + std::to_string(s.id) + " does not match";
          return false;
        }
        // Unlike a deletion, this leaves available unchanged, so a finalised original does not
        // free its copy.
        db.remove(s.id);
        break;
    }
  }
  if (!refuted && why) *why = "no empty clause";
  return refuted;
}

}  // namespace proof_check
