#pragma once
// What the recording stand-ins of KVZDLL and TLXDLL were called with, and how they answer.
//
// Both stand-ins and the test that drives the program link this one library, so they share one
// record: every call of either library, in order, as the line of a transcript,
// `KVZ_getFrstGroup("ITEM", 1)`: texts quoted, integers as they are.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#define RECORDER_API __attribute__((visibility("default")))

namespace recorder {

struct Call {
    std::string name;
    std::vector<std::string> args;  // as they stand in the line: texts quoted
    std::string Line() const;
};

// The date and version the KVZDLL stand-in reports.
inline constexpr const char* kDate = "1999-12-31";
inline constexpr const char* kVersion = "9.8.7";

// The answer of a call that returns a result flag, given the call and its place in the record.
using AnswerRule = std::function<int32_t(const Call& call, std::size_t index)>;
// The bytes KVZ_getAttribute copies into the buffer, exactly as given (at most KVZ_VALUE_SIZE, no NUL added).
using ValueRule = std::function<std::string(const std::string& name)>;

RECORDER_API std::vector<Call>& Calls();
RECORDER_API void Clear();  // forgets the record and every rule: all calls answer 1 again
RECORDER_API void SetAnswers(AnswerRule rule);
RECORDER_API void SetValues(ValueRule rule);
RECORDER_API void SetLastError(std::string text);

// The record as lines; with a prefix ("KVZ_", "Tolvix_"), only the calls of that library.
RECORDER_API std::vector<std::string> Transcript(const std::string& prefix = "");

// For the stand-ins: a text argument as it stands in a line, "(null)" for none.
RECORDER_API std::string Quoted(const char* text);

// A call's arguments, for a stand-in's entry point made from its header's declaration: texts and
// numbers as a line shows them, and the caller's bytes (a char*) and numbers (an int32_t*), which it
// does not show.
struct Arguments {
    std::vector<std::string> shown;
    std::vector<const char*> texts;
    std::vector<char*> bytes;

    void Add(const char* text) {
        shown.push_back(Quoted(text));
        texts.push_back(text);
    }
    void Add(int32_t number) { shown.push_back(std::to_string(number)); }
    void Add(char* caller) { bytes.push_back(caller); }
    // A number the caller asks for: the stand-in has none to count, so 0.
    void Add(int32_t* answer) {
        if (answer != nullptr) *answer = 0;
    }
};
// Records a call and gives its answer.
RECORDER_API int32_t Record(const char* name, std::vector<std::string> args);
RECORDER_API std::string Value(const std::string& name);
RECORDER_API const std::string& LastError();

// An entry point of a stand-in, made from its header's declaration, of the result type Result:
// records the call with its arguments, then answers as Reply says for that type, given the
// call's name, its arguments and the recorder's answer for a result flag.
template <typename Result, typename Reply>
struct Answer {
    const char* call;

    template <typename... Params>
    Result operator()(Params... params) const {
        Arguments arguments;
        (arguments.Add(params), ...);
        const int32_t answer = Record(call, std::move(arguments.shown));
        return Reply{}.template operator()<Result>(call, arguments, answer);
    }
};

}  // namespace recorder
