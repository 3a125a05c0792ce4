/*
 * Turns line starts into LINE_BREAK, INDENT and DEDENT tokens and queues them with the ordinary
 * ones. HandleNewLine and HandleSpaces find the width of a new line, ProcessNewLine compares it
 * with the stack of open widths, and emit puts the tokens into a ring that nextToken empties from
 * the front. Inside brackets no indentation is measured. One lexer step can queue several tokens,
 * so the order of the emits is the order the parser sees.
 */
#include "encoder/python_lexer_base.hpp"

#include "TLexer2.h"

namespace antlr_pp {

namespace {
bool is_line_end_or_comment(size_t c) { return c == '\n' || c == '\r' || c == '\f' || c == '#'; }
}  // namespace

PythonLexerBase::PythonLexerBase(antlr4::CharStream* input) : antlr4::Lexer(input), pending_tokens(32) {}

bool PythonLexerBase::IsNotNewLineOrComment(size_t c) const {
  return opened_brackets == 0 && !is_line_end_or_comment(c);
}

void PythonLexerBase::Emit1(int type, int channel, const std::string& text) {
  const size_t index = getCharIndex();
  // An empty text gets a stop one before its start: at index 10, a text of two characters spans 8
  // to 9 and an empty one 10 to 9.
  auto t = _factory->create({this, _input}, static_cast<size_t>(type), text, static_cast<size_t>(channel),
                            index - text.size(), index - 1, getLine(), getCharPositionInLine());
  emit(std::move(t));
}

// An equal width yields the LINE_BREAK alone. With 4 and 8 open, width 6 closes 8 and keeps 4.
void PythonLexerBase::ProcessNewLine(int width) {
  Emit1(TLexer2::LINE_BREAK, antlr4::Token::DEFAULT_CHANNEL, "");
  const int previous = indents.empty() ? 0 : indents.top();
  if (width > previous) {
    indents.push(width);
    Emit1(TLexer2::INDENT, antlr4::Token::DEFAULT_CHANNEL, "");
    return;
  }
  // A width between two open levels closes only the deeper ones.
  while (!indents.empty() && indents.top() > width) {
    Emit1(TLexer2::DEDENT, antlr4::Token::DEFAULT_CHANNEL, "");
    indents.pop();
  }
}

void PythonLexerBase::HandleNewLine() {
  Emit1(TLexer2::NEWLINE, antlr4::Token::HIDDEN_CHANNEL, getText());
  const size_t next = _input->LA(1);
  if (next == ' ' || next == '\t') return;  // the WS token measures the indentation
  if (opened_brackets > 0) return;
  if (is_line_end_or_comment(next)) return;  // blank or comment line
  ProcessNewLine(0);
}

void PythonLexerBase::HandleSpaces() {
  const size_t next = _input->LA(1);
  const std::string text = getText();
  if ((no_token_yet || last_token_type == TLexer2::NEWLINE) && opened_brackets == 0 &&
      !is_line_end_or_comment(next)) {
    int width = 0;
    // A tab moves to the next multiple of tab_size: a space and then a tab give 1 + 8 - 1 = 8, a
    // tab and then a space give 9.
    for (char c : text) width = c == '\t' ? width + tab_size - (width % tab_size) : width + 1;
    ProcessNewLine(width);
  }
  Emit1(TLexer2::WS, antlr4::Token::HIDDEN_CHANNEL, text);
}

void PythonLexerBase::emit(std::unique_ptr<antlr4::Token> token) {
  auto copy = std::make_unique<antlr4::CommonToken>(token.get());
  const int type = static_cast<int>(token->getType());
  // The runtime keeps the original as its current token and so emits none of its own for the rule;
  // the ring owns the copy.
  antlr4::Lexer::emit(std::move(token));
  if (pending_tokens[first_token_ind]) {
    IncTokenInd(last_token_ind);
    if (last_token_ind == first_token_ind) {
      // Full: the slots from the oldest token on move up by the old size.
      const int old = buffer_size;
      // With 32 slots and the oldest token in slot 5, slots 5 to 31 go to 37 to 63, the new token
      // takes slot 5 and reading starts at 37.
      std::vector<std::unique_ptr<antlr4::Token>> grown(2 * old);
      for (int i = 0; i < first_token_ind; ++i) grown[i] = std::move(pending_tokens[i]);
      for (int i = first_token_ind; i < old; ++i) grown[i + old] = std::move(pending_tokens[i]);
      pending_tokens = std::move(grown);
      first_token_ind += old;
      buffer_size = 2 * old;
    }
  }
  no_token_yet = false;
  last_token_type = type;
  pending_tokens[last_token_ind] = std::move(copy);
}

std::unique_ptr<antlr4::Token> PythonLexerBase::nextToken() {
  // Levels still open at the end of input are closed before the runtime's step, which queues EOF
  // behind them.
  if (_input->LA(1) == antlr4::Token::EOF && !indents.empty()) {
    const auto& last = pending_tokens[last_token_ind];
    if (!last || last->getType() != static_cast<size_t>(TLexer2::LINE_BREAK)) {
      Emit1(TLexer2::LINE_BREAK, antlr4::Token::DEFAULT_CHANNEL, "");
    }
    while (!indents.empty()) {
      Emit1(TLexer2::DEDENT, antlr4::Token::DEFAULT_CHANNEL, "");
      indents.pop();
    }
  }
  std::unique_ptr<antlr4::Token> step = antlr4::Lexer::nextToken();
  if (!pending_tokens[first_token_ind]) return step;
  std::unique_ptr<antlr4::Token> result = std::move(pending_tokens[first_token_ind]);
  // After the last token both indexes stay on the emptied slot, which emit then fills without
  // advancing.
  if (first_token_ind != last_token_ind) IncTokenInd(first_token_ind);
  return result;
}

}  // namespace antlr_pp
