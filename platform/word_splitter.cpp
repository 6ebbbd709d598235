// The word splitter: one pass over the line, bytes copied into the words' buffer.
#include "platform/word_splitter.hpp"
#include <cstdint>
#include "text/sjis_characters.hpp"

namespace {

struct SplitState {
    std::string_view line;
    CommandWords& out;
    std::size_t at = 0;          // the next byte of line
    std::size_t used = 0;        // bytes of out.bytes in use
    std::size_t word_start = 0;  // where the word being built starts in out.bytes
    bool in_word = false;
    bool output_pending = false; // a '>' waits for its file name
};

bool is_quote(char byte)
{
    return byte == '"' || byte == '\'' || byte == '`';
}

void put_byte(SplitState& state, char byte)
{
    state.out.bytes[state.used++] = byte;
    state.in_word = true;
}

// Copies the character at state.at: one byte, or both bytes of a Shift-JIS character.
void take_character(SplitState& state)
{
    const std::size_t next = sjis_step(state.line, state.at, SjisTrail::any_byte);
    while (state.at < next)
        put_byte(state, state.line[state.at++]);
}

// state.at stands on a '^'.
SplitOutcome take_escape(SplitState& state)
{
    if (++state.at == state.line.size())
        return SplitOutcome::illegal_escape;
    char next = state.line[state.at];
    if (next == 'n' || next == 't') {
        put_byte(state, next == 'n' ? '\n' : '\t');
        ++state.at;
    } else {
        take_character(state);
    }
    return SplitOutcome::split;
}

// state.at stands on the opening quote. Even an empty quoted part makes a word.
SplitOutcome take_quoted(SplitState& state)
{
    const char quote = state.line[state.at++];
    state.in_word = true;
    while (state.at < state.line.size()) {
        char byte = state.line[state.at];
        if (byte == quote) {
            ++state.at;
            return SplitOutcome::split;
        }
        if (byte == '^' && quote != '\'') {
            if (SplitOutcome outcome = take_escape(state); outcome != SplitOutcome::split)
                return outcome;
        } else {
            take_character(state);
        }
    }
    return SplitOutcome::unmatched_quote;
}

SplitOutcome end_word(SplitState& state)
{
    if (!state.in_word)
        return SplitOutcome::split;
    std::string_view word(state.out.bytes.data() + state.word_start, state.used - state.word_start);
    state.word_start = state.used;
    state.in_word = false;
    if (state.output_pending) {
        state.out.output_file = word;
        state.out.output_redirected = true;
        state.output_pending = false;
        return SplitOutcome::split;
    }
    if (state.out.word_count == command_word_capacity)
        return SplitOutcome::too_many_words;
    state.out.words[state.out.word_count++] = word;
    return SplitOutcome::split;
}

// state.at stands on a '>'.
SplitOutcome take_redirection(SplitState& state)
{
    ++state.at;
    if (SplitOutcome outcome = end_word(state); outcome != SplitOutcome::split)
        return outcome;
    if (state.output_pending || state.out.output_redirected)
        return SplitOutcome::missing_output_file;
    state.output_pending = true;
    return SplitOutcome::split;
}

SplitOutcome take_next(SplitState& state)
{
    char byte = state.line[state.at];
    if (byte == ' ' || byte == '\t') {
        ++state.at;
        return end_word(state);
    }
    if (is_quote(byte))
        return take_quoted(state);
    if (byte == '^')
        return take_escape(state);
    if (byte == '>')
        return take_redirection(state);
    take_character(state);
    return SplitOutcome::split;
}

}  // namespace

SplitOutcome split_command_line(std::string_view line, CommandWords& words)
{
    words.word_count = 0;
    words.output_redirected = false;
    words.output_file = {};
    if (line.size() > words.bytes.size())
        return SplitOutcome::too_long;
    SplitState state{line, words};
    while (state.at < line.size())
        if (SplitOutcome outcome = take_next(state); outcome != SplitOutcome::split)
            return outcome;
    if (SplitOutcome outcome = end_word(state); outcome != SplitOutcome::split)
        return outcome;
    return state.output_pending ? SplitOutcome::missing_output_file : SplitOutcome::split;
}
