#!/usr/bin/env python3
"""Adjusts the lexer and parser that the ANTLR tool generates from TLexer2.g4 / TParser2.g4.

Three departures from the tool's output, applied to the generated files of one recognizer
(besides the parser's getSerializedATN, which the tool writes for the lexer only):

1. Grammar data per recognizer instead of per process. The tool keeps the deserialized ATN,
   the decision DFAs and the prediction-context cache in static members that a static
   initializer fills when the library loads, and every recognizer of the process shares
   (and locks) them. Here each recognizer holds a `static_data` object of its own. A thread
   hands its last object on to its next recognizer once the previous one is gone, so the
   DFAs stay warm across the texts one thread parses while no two live recognizers and no
   two threads ever share one. The name tables and the serialized ATN stay process-wide
   constants, filled once on first use instead of at load time.

2. The recognizer's ATN simulator is the hand-written subclass of python_lexer_base.hpp or
   python_parser_base.hpp that reads the recognizer's own DFA edges without the runtime's
   process-wide lock.

3. In the parser, the places where a rule function would throw NoViableAltException or
   FailedPredicateException itself write one error line of component encd and return null
   through the rule's normal exit instead (the runtime's error strategy is not involved).

Usage: postprocess.py <generated dir> <output dir> <TLexer2|TParser2>
The script fails loudly when a pattern it relies on is missing, so a different tool version
cannot silently produce a recognizer without these changes.
"""
import pathlib
import re
import sys


def replace_once(text, old, new, what):
    if old not in text:
        sys.exit(f"postprocess: pattern not found ({what}): {old!r}")
    return text.replace(old, new, 1)


def regex_once(text, pattern, new, what, flags=0):
    result, n = re.subn(pattern, new, text, count=1, flags=flags)
    if n != 1:
        sys.exit(f"postprocess: pattern not found ({what}): {pattern!r}")
    return result


def patch_header(text, name, sim):
    for decl in ("static std::vector<antlr4::dfa::DFA> _decisionToDFA;",
                 "static antlr4::atn::PredictionContextCache _sharedContextCache;",
                 "static antlr4::atn::ATN _atn;"):
        text = replace_once(text, decl, "", "static member")
    text = regex_once(text, r"struct Initializer \{\s*Initializer\(\);\s*\};\s*static Initializer _init;",
                      f"friend struct {name}StaticData;\n  static void fill_tables();\n  static std::shared_ptr<{name}StaticData> acquire_static_data();\n"
                      f"  std::shared_ptr<{name}StaticData> static_data;",
                      "initializer")
    # The parser defines getATN inline, the lexer in its source file.
    text = text.replace("getATN() const override { return _atn; };", "getATN() const override;")
    # The tool writes getSerializedATN for the lexer only; the parser gets the same view.
    if name == "TParser2":
        text = replace_once(text, "virtual std::string getGrammarFileName() const override;",
                            "virtual std::string getGrammarFileName() const override;\n"
                            "  virtual const std::vector<uint16_t> getSerializedATN() const override { return _serializedATN; }",
                            "grammar file name")
    # Forward declaration of the per-instance data next to the class.
    text = regex_once(text, r"(namespace antlr_pp \{\n)", f"\\1\nstruct {name}StaticData;\n", "namespace")
    return text


def patch_source(text, name, sim):
    own_sim = "LexerSimulator" if name == "TLexer2" else "ParserSimulator"
    text = replace_once(text, f"_interpreter = new atn::{sim}(this, _atn, _decisionToDFA, _sharedContextCache);",
                        f"static_data = acquire_static_data();\n"
                        f"  _interpreter = new {own_sim}(this, static_data->atn, static_data->decisionToDFA, "
                        f"static_data->sharedContextCache);",
                        "constructor")
    # The simulator refers to the data, so it goes first.
    text = regex_once(text, rf"{name}::~{name}\(\) \{{\n  delete _interpreter;\n\}}",
                      f"{name}::~{name}() {{\n  delete _interpreter;\n  _interpreter = nullptr;\n"
                      f"  static_data.reset();\n}}",
                      "destructor")
    if name == "TLexer2":
        text = replace_once(text, "const atn::ATN& TLexer2::getATN() const {\n  return _atn;\n}",
                            "const atn::ATN& TLexer2::getATN() const {\n  return static_data->atn;\n}", "getATN")
    text = replace_once(text, f"std::vector<dfa::DFA> {name}::_decisionToDFA;\n", "", "dfa definition")
    text = replace_once(text, f"atn::PredictionContextCache {name}::_sharedContextCache;\n", "", "cache definition")
    text = replace_once(text, f"atn::ATN {name}::_atn;\n", "", "atn definition")
    text = replace_once(text, f"{name}::Initializer {name}::_init;", "", "initializer object")
    text = replace_once(text, f"{name}::Initializer::Initializer() {{", f"void {name}::fill_tables() {{",
                        "initializer body")
    text = regex_once(text,
                      r"\n  atn::ATNDeserializer deserializer;\n  _atn = deserializer\.deserialize\(_serializedATN\);\n"
                      r"\n  size_t count = _atn\.getNumberOfDecisions\(\);\n  _decisionToDFA\.reserve\(count\);\n"
                      r"  for \(size_t i = 0; i < count; i\+\+\) \{ \n    _decisionToDFA\.emplace_back\(_atn\.getDecisionState\(i\), i\);\n  \}\n\}",
                      "\n}", "deserialization")
    data = f"""
// ---- per-recognizer grammar data (added by postprocess.py) ----
namespace antlr_pp {{

struct {name}StaticData {{
  atn::ATN atn;
  std::vector<dfa::DFA> decisionToDFA;
  atn::PredictionContextCache sharedContextCache;

  {name}StaticData() {{
    atn::ATNDeserializer deserializer;
    atn = deserializer.deserialize({name}::_serializedATN);
    const size_t count = atn.getNumberOfDecisions();
    decisionToDFA.reserve(count);
    for (size_t i = 0; i < count; i++) decisionToDFA.emplace_back(atn.getDecisionState(i), i);
  }}
}};

}}  // namespace antlr_pp
"""
    text = replace_once(text, "using namespace antlr4;\n", "using namespace antlr4;\n" + data, "using directive")
    text = "#include <mutex>\n" + text
    text += f"""
{"" if name == "TLexer2" else f"const atn::ATN& {name}::getATN() const {{ return static_data->atn; }}"}

std::shared_ptr<{name}StaticData> {name}::acquire_static_data() {{
  static std::once_flag tables_once;
  std::call_once(tables_once, [] {{ fill_tables(); }});
  // The thread's last data is reused only when no live recognizer holds it any more.
  thread_local std::shared_ptr<{name}StaticData> last;
  if (!last || last.use_count() != 1) last = std::make_shared<{name}StaticData>();
  return last;
}}
"""
    return text


def patch_parser_throws(text):
    n_nva = text.count("throw NoViableAltException(this);")
    text = text.replace("throw NoViableAltException(this);",
                        '{ log_logged_place(__func__, __LINE__, "NoViableAltException: No viable alternative"); '
                        "return nullptr; }")

    def pred(m):
        cond = m.group(1)
        return (f'if (!({cond})) {{ log_logged_place(__func__, __LINE__, '
                f'"FailedPredicateException: failed predicate: {cond}?"); return nullptr; }}')

    text, n_fp = re.subn(r'if \(!\((.*?)\)\) throw FailedPredicateException\(this, "(?:.*?)"\);', pred, text)
    if n_nva == 0 or n_fp == 0 or "throw " in text.replace("throw;", ""):
        sys.exit(f"postprocess: unexpected throw sites (no viable alt {n_nva}, failed predicate {n_fp})")
    return text


def main():
    src, dst, name = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
    sim = "LexerATNSimulator" if name == "TLexer2" else "ParserATNSimulator"
    dst.mkdir(parents=True, exist_ok=True)
    header = patch_header((src / f"{name}.h").read_text(), name, sim)
    source = patch_source((src / f"{name}.cpp").read_text(), name, sim)
    if name == "TParser2":
        source = patch_parser_throws(source)
        for extra in ("TParser2Listener", "TParser2BaseListener", "TParser2Visitor", "TParser2BaseVisitor"):
            for ext in (".h", ".cpp"):
                (dst / f"{extra}{ext}").write_text((src / f"{extra}{ext}").read_text())
    (dst / f"{name}.h").write_text(header)
    (dst / f"{name}.cpp").write_text(source)


if __name__ == "__main__":
    main()
