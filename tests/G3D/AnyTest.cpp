/*
 * Checks how text in the Any format becomes values, how those values may be read, and how failures
 * are reported. Text runs through parsed() or load(), and the result is compared with values built
 * by array() and table(), or the failure is caught by thrown() and its message, file name, line
 * and character are compared exactly. Three parameterised suites cover accepted syntax, syntax
 * errors and reads of the wrong type; single tests cover positions, placeholders, self-assignment
 * and round trips. The AnyFile tests write small files into a TempFolder to exercise includes,
 * byte-order marks, the size limit and cycles.
 */
#include "G3D/Any.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using G3D::Any;
using G3D::ParseError;

namespace {

// With no file name given, an error text starts at the line number; pass a name where a test
// checks the file that an error or a value reports.
Any parsed(const std::string& text, const std::string& filename = "") {
    Any a;
    a.parse(text, filename);
    return a;
}

// Builds an expected value without the parser, so a parser mistake cannot show up on both sides of
// a comparison. An empty name stands for a plain bracketed list.
Any array(std::vector<Any> items, const std::string& name = "") {
    Any a(Any::ARRAY, name);
    for (const Any& item : items) {
        a.append(item);
    }
    return a;
}

// Entries go through set() in the order given, and the pairs are taken as a vector, not a map, so
// that order is kept.
Any table(std::vector<std::pair<std::string, Any>> entries, const std::string& name = "") {
    Any t(Any::TABLE, name);
    for (const auto& [key, value] : entries) {
        t.set(key, value);
    }
    return t;
}

// Runs `f`, which must throw E; returns the exception for inspection.
template <typename E, typename F> E thrown(F&& f) {
    // Catching by reference to E also accepts types derived from E, which lets thrown<ParseError>
    // receive a KeyNotFound. An exception of an unrelated type passes through and makes GoogleTest
    // fail the test.
    try {
        f();
    } catch (const E& e) {
        // The copy has the static type E, so members added by a derived type are lost; ask for the
        // derived type when its own fields matter, such as key or index.
        return e;
    }
    ADD_FAILURE() << "expected an exception";
    // ADD_FAILURE records the failure without leaving the function, so something must still be
    // returned. E therefore needs a default constructor, and the caller's later checks run against
    // that empty object.
    return E();
}

// A folder of its own under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    // The process id keeps parallel test processes apart and the test name keeps tests apart. Two
    // objects in one test would share a path, and the second would wipe the first one's files. It
    // must be created while a test is running, because current_test_info() is null otherwise.
    TempFolder() {
        path = fs::temp_directory_path() / ("orvane-any-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers of an interrupted run are cleared before
        // the folder is made.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    // The name may contain folders, as in "sub/inner.any"; the missing ones are created. The full
    // path is returned, ready for load() or for building an expected message.
    std::string write(const std::string& name, const std::string& text) const {
        const fs::path file = path / name;
        fs::create_directories(file.parent_path());
        // The stream is a temporary that is closed at the end of this statement, so the text is on
        // disk before the path is returned. Binary mode keeps line ends and byte-order marks
        // exactly as given.
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    fs::path path;
};

// --- Accepted syntax -------------------------------------------------------------------------

struct SyntaxCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and consist
    // of letters, digits and underscores.
    const char* name;
    std::string text;
    Any expected;
};

class AnySyntax : public testing::TestWithParam<SyntaxCase> {};

// The expected values carry no source position or comment while the parsed ones do, so these cases
// hold only as long as Any's == ignores both.
TEST_P(AnySyntax, ReadsValue) {
    const SyntaxCase& c = GetParam();
    const Any value = parsed(c.text);
    EXPECT_EQ(value, c.expected) << "read: " << value.unparse();
}

// INFINITY is a float constant; widening it to double keeps it infinite, and -kInf gives the
// negative one.
const double kInf = INFINITY;
// UTF-8's byte-order mark, as some editors start a saved file with it.
const std::string kByteOrderMark = "\xEF\xBB\xBF";

// Numbers are compared by value, so "0x1F" must give 1 * 16 + 15 = 31. In StringEscapes the
// explicit length 16 is needed because the text holds a zero byte after "z", where a plain C
// string would end; the unknown escape \q contributes no character at all. LaterKeyWins keeps one
// entry per key, with the last value. Words such as inf and true are ordinary names when they
// stand as keys or when "::" precedes them.
INSTANTIATE_TEST_SUITE_P(
    Any, AnySyntax,
    testing::Values(
        SyntaxCase{"Integer", "42", Any(42)}, SyntaxCase{"NegativeFraction", "-2.5", Any(-2.5)},
        SyntaxCase{"PlusSign", "+3", Any(3)}, SyntaxCase{"LeadingPoint", ".5", Any(0.5)},
        SyntaxCase{"SignedLeadingPoint", "-.25", Any(-0.25)}, SyntaxCase{"TrailingPoint", "5.", Any(5)},
        SyntaxCase{"Exponent", "1e3", Any(1000)}, SyntaxCase{"SignedExponent", "2.5E-1", Any(0.25)},
        SyntaxCase{"TrailingFAfterFraction", "1.5f", Any(1.5)},
        SyntaxCase{"TrailingFAfterExponent", "1e2f", Any(100)}, SyntaxCase{"Hex", "0x1F", Any(31)},
        SyntaxCase{"HexUpperCase", "0XfF", Any(255)}, SyntaxCase{"NegativeHex", "-0x10", Any(-16)},
        SyntaxCase{"Inf", "inf", Any(kInf)}, SyntaxCase{"PlusInf", "+inf", Any(kInf)},
        SyntaxCase{"MinusInf", "-inf", Any(-kInf)}, SyntaxCase{"OverflowIsInf", "-1e999", Any(-kInf)},
        SyntaxCase{"UnderflowIsZero", "1e-999", Any(0)},
        SyntaxCase{"StringEscapes", R"("q\"b\\s\'n\nr\rt\tz\0x\qy")",
                   Any(std::string("q\"b\\s'n\nr\rt\tz\0xy", 16))},
        SyntaxCase{"SingleQuotesAreText", R"("it's")", Any("it's")},
        SyntaxCase{"StringAcrossLines", "\"a\nb\"", Any("a\nb")},
        SyntaxCase{"TrueAnyCase", "TrUe", Any(true)}, SyntaxCase{"FalseAnyCase", "FALSE", Any(false)},
        SyntaxCase{"NoneAnyCase", "None", Any()},
        SyntaxCase{"Comments", "/* block\n */ // line\n 7 // after", Any(7)},
        SyntaxCase{"EmptyArrays", "[()]", array({array({})})}, SyntaxCase{"EmptyTable", "{}", table({})},
        SyntaxCase{"BothSeparatorsAndTrailing", "(1; 2, 3,)", array({Any(1), Any(2), Any(3)})},
        SyntaxCase{"SquareBrackets", "[1, 2]", array({Any(1), Any(2)})},
        SyntaxCase{"LineEndsAroundSeparators", "(\n1\n,\n2\n)", array({Any(1), Any(2)})},
        SyntaxCase{"TableTrailingSemicolon", "{a = 1; b = \"x\";}", table({{"a", Any(1)}, {"b", Any("x")}})},
        SyntaxCase{"StringAndWordKeys", "{\"my key\" = 1, inf = 2, true = 3, _k9 = 4}",
                   table({{"my key", Any(1)}, {"inf", Any(2)}, {"true", Any(3)}, {"_k9", Any(4)}})},
        SyntaxCase{"KeysAreCaseSensitive", "{a = 1, A = 2}", table({{"a", Any(1)}, {"A", Any(2)}})},
        SyntaxCase{"LaterKeyWins", "{a = 1, b = 2, a = 3}", table({{"a", Any(3)}, {"b", Any(2)}})},
        SyntaxCase{"NamedEmptyArray", "AABox::empty()", array({}, "AABox::empty")},
        SyntaxCase{"NameEndingInInf", "Vector3::inf()", array({}, "Vector3::inf")},
        SyntaxCase{"NamedTableWithSpace", "inscreen { w = 2 }", table({{"w", Any(2)}}, "inscreen")},
        SyntaxCase{"NestedNamed", "AABox(Vector3(1, 2, 3))",
                   array({array({Any(1), Any(2), Any(3)}, "Vector3")}, "AABox")},
        SyntaxCase{"ByteOrderMark", kByteOrderMark + "{a = 1}", table({{"a", Any(1)}})}),
    [](const testing::TestParamInfo<SyntaxCase>& p) { return std::string(p.param.name); });

// Comparing doubles with == could check neither value: NaN equals nothing, not even itself, and
// -0.0 == 0.0 holds. The test asks for the property instead.
TEST(Any, NotANumberAndSignedZero) {
    EXPECT_TRUE(std::isnan(parsed("nan").number()));
    EXPECT_TRUE(std::signbit(parsed("-0").number()));
}

// A value's position is that of its first character, not of its key, counted from 1 with a tab as
// one character. In "\ta = 1" the 1 is character 6; on the next line "Vector2" starts at 17. A
// comment before a key belongs to that key's value and keeps its inner spaces.
TEST(Any, KeepsPositionsAndComments) {
    const Any root = parsed("// the root\n{\n\ta = 1,\n  /* why */ b = Vector2(1, 2)\n}", "p.any");
    EXPECT_EQ(root.source().filename(), "p.any");
    // One copy of the name for the whole text.
    EXPECT_EQ(root["b"][0].source().file, root.source().file);
    EXPECT_EQ(root.source().line, 2);
    EXPECT_EQ(root.source().character, 1);
    EXPECT_EQ(root.comment(), " the root");
    EXPECT_EQ(root["a"].source().line, 3);
    EXPECT_EQ(root["a"].source().character, 6);
    EXPECT_EQ(root["b"].source().line, 4);
    EXPECT_EQ(root["b"].source().character, 17);
    EXPECT_EQ(root["b"].comment(), " why ");
}

// The second "a" replaces the value 2 by 4 but keeps the key's place, so the order stays z, a, m,
// not z, m, a.
TEST(Any, TableIteratesInOrderOfFirstAppearance) {
    const Any t = parsed("{z = 1, a = 2, m = 3, a = 4}");
    std::vector<std::string> keys;
    for (const G3D::AnyEntry& e : t.table()) {
        keys.push_back(e.key);
    }
    EXPECT_THAT(keys, testing::ElementsAre("z", "a", "m"));
    EXPECT_EQ(t["a"].number(), 4);
}

// Packs names, quoted keys, escapes, nesting and special numbers into one value. Because the array
// contains nan, the comparison can hold only if Any's == counts two NaNs as equal, unlike == on
// doubles. The hexadecimal 0x10 need only come back as 16, not in its old spelling.
TEST(Any, UnparseReadsBack) {
    const Any original = parsed(R"(root{ a = (1, -2.5e-7, inf, -inf, nan, 0x10), "odd key" = "q\"\\\n\0end",
        flags = [true, false, NONE], box = AABox::empty(), inner = Point3{x = 1, y = 2, z = 0.1}, e = {} })");
    const Any again = parsed(original.unparse());
    EXPECT_EQ(again, original) << original.unparse();
}

// --- Syntax errors ---------------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    std::string text;
    std::string message;
    // Line and character count from 1, so an error at the very start of the text is 1, 1.
    int line;
    int character;
};

class AnySyntaxError : public testing::TestWithParam<ErrorCase> {};

TEST_P(AnySyntaxError, ReportsMessageAndPosition) {
    const ErrorCase& c = GetParam();
    // The lambda captures the case by reference, which is fine because thrown() runs it before
    // returning.
    const ParseError e = thrown<ParseError>([&] { parsed(c.text, "bad.any"); });
    EXPECT_EQ(e.message, c.message);
    EXPECT_EQ(e.filename, "bad.any");
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.character, c.character);
}

// These texts are compared in full, so a change of wording or punctuation in the parser, even the
// full stop that ends kSpecial, has to be made here too.
const char* const kEnded = "File ended without a properly formed Any";
const char* const kComma = "Expected a comma or close paren";
const char* const kMalformed = "Malformed Any TABLE or ARRAY; must start with [, (, or {";
const char* const kSpecial = "Incorrect floating-point special (inf or nan) format.";

INSTANTIATE_TEST_SUITE_P(
    Any, AnySyntaxError,
    testing::Values(
        ErrorCase{"KeyIsNumber", "{1 = 2}", "Expected a name", 1, 2},
        ErrorCase{"KeyIsSeparator", "{a = 1,, b = 2}", "Expected a name", 1, 8},
        ErrorCase{"KeyWithoutEquals", "{a 1}", "Expected =", 1, 4},
        ErrorCase{"KeyWithColon", "{a: 1}", "Expected =", 1, 3},
        ErrorCase{"LineEndIsNoSeparator", "{\n  a = 1\n  b = 2\n}", kComma, 3, 3},
        ErrorCase{"LineEndIsNoSeparatorCrLf", "{\r\n\ta = 1\r\n\tb = 2\r\n}", kComma, 3, 2},
        ErrorCase{"ArrayWithoutSeparator", "(1 2)", kComma, 1, 4},
        ErrorCase{"MismatchedClose", "(1, 2}", kComma, 1, 6},
        ErrorCase{"BareWordValue", "{target = desk}", "Expected symbol while parsing Any", 1, 11},
        ErrorCase{"NameWithoutBracket", "(Vector3::zero, 1)", "Expected symbol while parsing Any", 1, 2},
        ErrorCase{"NameAtEnd", "AABox", "Expected symbol while parsing Any", 1, 1},
        ErrorCase{"WrongCaseSpecialIsAName", "(Inf)", "Expected symbol while parsing Any", 1, 2},
        ErrorCase{"DoubleSeparatorInArray", "(1, , 2)", kMalformed, 1, 5},
        ErrorCase{"MissingValue", "{a = }", kMalformed, 1, 6},
        ErrorCase{"StrayCharacter", "@", kMalformed, 1, 1}, ErrorCase{"EmptyText", "", kEnded, 1, 1},
        ErrorCase{"OnlyComments", "// x\n/* y */ ", kEnded, 2, 9},
        ErrorCase{"UnclosedArray", "(1, 2", kEnded, 1, 6},
        ErrorCase{"UnclosedTable", "{a = 1,\n", kEnded, 2, 1}, ErrorCase{"EndAfterKey", "{a", kEnded, 1, 3},
        ErrorCase{"EndAfterEquals", "{a =", kEnded, 1, 5},
        ErrorCase{"UnclosedString", "{a = \"abc", kEnded, 1, 6},
        ErrorCase{"UnclosedStringAfterBackslash", "\"abc\\", kEnded, 1, 1},
        ErrorCase{"UnclosedBlockComment", "{a = 1 /* and", kEnded, 1, 14},
        ErrorCase{"TwoValues", "{} {}", "Unexpected token", 1, 4},
        ErrorCase{"TrailingClose", "(1))", "Unexpected token", 1, 4},
        ErrorCase{"HashWithoutInclude", "#define(\"x\")", "Expected 'include' pragma after '#'", 1, 2},
        ErrorCase{"IncludeWithoutParen", "#include \"x\"",
                  "Expected token of type SYMBOL, found type STRING.", 1, 10},
        ErrorCase{"IncludeWithBracket", "#include[\"x\"]", "Expected symbol '(', found symbol '['.", 1, 9},
        ErrorCase{"IncludeOfWord", "#include(x)", "Expected token of type STRING, found type SYMBOL.", 1, 10},
        ErrorCase{"IncludeOfNumber", "#include(1)", "Expected token of type STRING, found type NUMBER.", 1,
                  10},
        ErrorCase{"IncludeUnclosed", "#include(\"x\",", "Expected symbol ')', found symbol ','.", 1, 13},
        ErrorCase{"IncludeCutShort", "#include(", "Expected token of type STRING, found type END.", 1, 10},
        ErrorCase{"SignedNan", "(1, -nan)", kSpecial, 1, 5},
        ErrorCase{"PlusInfinity", "+infinity", kSpecial, 1, 1},
        ErrorCase{"SignedInfWithDigits", "-inf5", kSpecial, 1, 1},
        // Positions count from after the mark, as if it were not there; only the first is skipped.
        ErrorCase{"MissingValueAfterByteOrderMark", kByteOrderMark + "{a = }", kMalformed, 1, 6},
        ErrorCase{"SecondByteOrderMark", kByteOrderMark + kByteOrderMark + "{}", kMalformed, 1, 1}),
    [](const testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.name); });

// Checks the assembled what() text, which is file, colon, line, character in parentheses, then the
// message. Without a file name the leading part and its colon disappear, leaving "1(4): " for the
// 2 in "(1 2)".
TEST(Any, ErrorTextNamesFileLineAndCharacter) {
    const ParseError e = thrown<ParseError>([] { parsed("{\n a = 1\n b = 2 }", "problem.any"); });
    EXPECT_STREQ(e.what(), "problem.any:3(2): Expected a comma or close paren");
    const ParseError unnamed = thrown<ParseError>([] { parsed("(1 2)"); });
    EXPECT_STREQ(unnamed.what(), "1(4): Expected a comma or close paren");
}

// Each opening bracket adds a level, so 150 of them stay below the limit of 200. With 100000 the
// error must come at the 201st bracket, which is character 201, and not at the end of the text,
// where "File ended" would otherwise be reported.
TEST(Any, RefusesNestingTooDeepForTheStack) {
    const std::string fine = std::string(150, '(') + std::string(150, ')');
    EXPECT_NO_THROW(parsed(fine));
    const std::string deep = std::string(100000, '[');
    const ParseError e = thrown<ParseError>([&] { parsed(deep); });
    EXPECT_EQ(e.message, "Values nested more than 200 levels deep");
    EXPECT_EQ(e.character, 201);
}

// Every prefix of a valid problem either reads (once its root table is complete) or fails with a
// ParseError; corrupting any single byte does not escape as anything but a ParseError either.
TEST(Any, MalformedInputSweepFailsCleanly) {
    std::ifstream in(ORVANE_SOURCE_DIR "/tests/Orvane/data/worked-example.pb.any", std::ios::binary);
    // Stops the test here, since with an empty text the sweeps below would check next to nothing.
    ASSERT_TRUE(in) << "sample problem missing";
    // The extra parentheses around the first argument keep this from being read as the declaration
    // of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length of the shortest prefix that holds the whole root table. For "{a = 1}\n" the brace
    // has index 6, so rootClosed is 7: prefixes of 0 to 6 bytes must fail, those of 7 and 8 must
    // read. The sample may therefore have nothing after its root table that fails when cut short.
    const size_t rootClosed = text.rfind('}') + 1;
    // The bound is inclusive so that the uncut text is tried as well.
    for (size_t n = 0; n <= text.size(); ++n) {
        const std::string prefix = text.substr(0, n);
        try {
            parsed(prefix);
            EXPECT_GE(n, rootClosed) << "a cut root table was read: " << prefix;
        } catch (const ParseError&) {
            EXPECT_LT(n, rootClosed) << "the complete problem was refused, cut after " << n;
        }
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // Most of these characters open, close or separate something in the syntax; the zero byte
        // and the line end test the scanner itself. Where the text already has the same character,
        // nothing changes and the text simply reads.
        for (char c : {'"', '(', '}', '#', '=', ',', '\0', '\n', '-', 'x'}) {
            std::string corrupt = text;
            corrupt[i] = c;
            try {
                // Either outcome is accepted, because a changed byte may still give a valid text.
                // Another kind of exception leaves the test body and fails the test.
                parsed(corrupt);
            } catch (const ParseError&) {
            }
        }
    }
}

// --- Access rules ----------------------------------------------------------------------------

struct TypedReadCase {
    const char* name;
    std::string text;
    // Takes a const Any, so a["x"] picks the const lookup, which throws at once. The non-const one
    // would return a placeholder and the MissingKey case would see no exception.
    std::function<void(const Any&)> read;
    std::string message;
};

class AnyTypedRead : public testing::TestWithParam<TypedReadCase> {};

TEST_P(AnyTypedRead, FailsOnAnotherType) {
    const TypedReadCase& c = GetParam();
    const Any value = parsed("\n  " + c.text, "v.any");
    const ParseError e = thrown<ParseError>([&] { c.read(value); });
    EXPECT_EQ(e.message, c.message);
    EXPECT_EQ(e.filename, "v.any");
    EXPECT_EQ(e.line, 2);
    EXPECT_EQ(e.character, 3);
}

// Where the value has a name, the message includes it, as in "while reading the contents of
// Vector2"; unnamed values give just "Parse error". Missing keys and bad indices have messages
// without that opening, yet still carry the position of the table or array they were looked up in.
INSTANTIATE_TEST_SUITE_P(
    Any, AnyTypedRead,
    testing::Values(TypedReadCase{"NumberOfString", "\"x\"", [](const Any& a) { a.number(); },
                                  "Parse error: Must have type NUMBER"},
                    TypedReadCase{"StringOfNumber", "0", [](const Any& a) { a.string(); },
                                  "Parse error: Must have type STRING"},
                    TypedReadCase{"BooleanOfNone", "NONE", [](const Any& a) { a.boolean(); },
                                  "Parse error: Must have type BOOLEAN"},
                    TypedReadCase{"TableOfNamedArray", "Vector2(1, 2)", [](const Any& a) { a.table(); },
                                  "Parse error while reading the contents of Vector2: Must have type TABLE"},
                    TypedReadCase{"KeyOfNamedArray", "AABox()", [](const Any& a) { a["x"]; },
                                  "Parse error while reading the contents of AABox: Must have type TABLE"},
                    TypedReadCase{"GetOfNumber", "3", [](const Any& a) { a.get("camera", Any()); },
                                  "Parse error: Must have type TABLE"},
                    TypedReadCase{"IndexOfTable", "sat{}", [](const Any& a) { a[0]; },
                                  "Parse error while reading the contents of sat: Must have type ARRAY"},
                    TypedReadCase{"SizeOfNumber", "1", [](const Any& a) { a.size(); },
                                  "Parse error: Must have type ARRAY or TABLE"},
                    TypedReadCase{"NameOfNumber", "1", [](const Any& a) { a.nameEquals("inscreen"); },
                                  "Parse error: Must have type ARRAY or TABLE"},
                    TypedReadCase{"VerifyNameOne", "Vector3()", [](const Any& a) { a.verifyName("AABox"); },
                                  "Parse error while reading the contents of Vector3: Name must be AABox"},
                    TypedReadCase{"VerifyNameTwo", "(30, 60)",
                                  [](const Any& a) { a.verifyName("Vector2", "Point2"); },
                                  "Parse error: Name must be Vector2 or Point2"},
                    TypedReadCase{"VerifySize", "Vector3(1, 2)", [](const Any& a) { a.verifySize(3); },
                                  "Parse error while reading the contents of Vector3: Size must be 3"},
                    TypedReadCase{"MissingKey", "{a = 1}", [](const Any& a) { a["posBounds"]; },
                                  "Key \"posBounds\" not found in operator[] lookup."},
                    TypedReadCase{"IndexPastEnd", "(1, 2)", [](const Any& a) { a[2]; },
                                  "Index out of bounds: index = 2, array size = 2"},
                    TypedReadCase{"NegativeIndex", "()", [](const Any& a) { a[-1]; },
                                  "Index out of bounds: index = -1, array size = 0"}),
    [](const testing::TestParamInfo<TypedReadCase>& p) { return std::string(p.param.name); });

// t is const, so the failing lookup throws directly. The array "(1)" has size 1, which makes index
// 1 the first one out of range.
TEST(Any, KeyAndIndexErrorsAreTheirOwnKinds) {
    const Any t = parsed("{a = (1)}");
    const Any::KeyNotFound key = thrown<Any::KeyNotFound>([&] { t["b"]; });
    EXPECT_EQ(key.key, "b");
    const Any::IndexOutOfBounds index = thrown<Any::IndexOutOfBounds>([&] { t["a"][1]; });
    EXPECT_EQ(index.index, 1);
    EXPECT_EQ(index.size, 1);
}

TEST(Any, GetReturnsEntryOrDefaultWithTheTablesPosition) {
    const Any t = parsed("\n {camera = {a = 1}}", "p.any");
    EXPECT_EQ(t.get("camera", Any())["a"].number(), 1);
    const Any fallback = t.get("target", Any(0));
    EXPECT_EQ(fallback, Any(0));
    const ParseError e = thrown<ParseError>([&] { fallback.string(); });
    EXPECT_EQ(e.message, "Parse error: Must have type STRING");
    EXPECT_EQ(e.line, 2);
    EXPECT_EQ(e.character, 2);
}

TEST(Any, PlaceholderFailsWhenReadAndBecomesRealWhenAssigned) {
    Any t = parsed("{a = 1}");
    // On a non-const table, looking up an absent key does not throw; the error waits until the
    // placeholder is read. That makes t["key"] = value possible without a separate insertion call.
    Any& hole = t["missing"];
    const Any::KeyNotFound e = thrown<Any::KeyNotFound>([&] { hole.number(); });
    EXPECT_EQ(e.message, "Key \"missing\" not found in operator[] lookup.");
    EXPECT_THROW(hole.type(), Any::KeyNotFound);
    // A placeholder is not an entry.
    EXPECT_EQ(t.size(), 1);
    EXPECT_FALSE(t.containsKey("missing"));
    // The default must win even though a placeholder for the key already exists, otherwise a mere
    // lookup would change what get() returns.
    EXPECT_EQ(t.get("missing", Any(7)).number(), 7);
    EXPECT_EQ(std::distance(t.table().begin(), t.table().end()), 1);

    // Assignment turns the placeholder into an entry, so the size goes from 1 to 2.
    t["missing"] = Any("now");
    EXPECT_EQ(t["missing"].string(), "now");
    EXPECT_EQ(t.size(), 2);
}

TEST(Any, NameEqualsIgnoresLetterCase) {
    const Any p = parsed("InScreen{}");
    EXPECT_TRUE(p.nameEquals("inscreen"));
    EXPECT_TRUE(p.nameEquals("INSCREEN"));
    EXPECT_FALSE(p.nameEquals("inscree"));
    EXPECT_EQ(p.name(), "InScreen");
}

// The right-hand side lives inside the object being overwritten. An assignment that dropped the
// old contents first would destroy its source before reading it; the test covers the copying and
// the moving form.
TEST(Any, AssignsFromItsOwnChild) {
    Any t = parsed("{a = {b = (1, 2)}, c = 3}");
    t = t["a"];
    EXPECT_EQ(t, parsed("{b = (1, 2)}"));
    t = std::move(t["b"]);
    EXPECT_EQ(t, parsed("(1, 2)"));
}

// --- Files -----------------------------------------------------------------------------------

TEST(AnyFile, MissingFileNamesThePath) {
    // The message already names the path and there is no position to give, so what() is the
    // message alone, without the usual file and line in front.
    const ParseError e = thrown<ParseError>([] { Any().load("no/such/problem.any"); });
    EXPECT_EQ(e.message, "File does not exist: no/such/problem.any");
    EXPECT_EQ(e.filename, "no/such/problem.any");
    EXPECT_STREQ(e.what(), "File does not exist: no/such/problem.any");
}

TEST(AnyFile, FolderOrPipeIsNotReadAndTheMessageSaysWhy) {
    TempFolder folder;
    const ParseError e = thrown<ParseError>([&] { Any().load(folder.path.string()); });
    EXPECT_EQ(e.message,
              "Could not read file: " + folder.path.string() + ": it is a folder, not a regular file");

    // Reading a pipe would wait for a writer that never comes.
    const std::string pipe = (folder.path / "problem.any").string();
    // Opening a pipe for reading blocks until a writer appears, so load() has to look at the file
    // type before it opens the path; if it did not, this test would hang, not fail.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const ParseError p = thrown<ParseError>([&] { Any().load(pipe); });
    EXPECT_EQ(p.message,
              "Could not read file: " + pipe + ": it is not a regular file (a pipe, a device or a socket)");
}

// The inner include says "bounds.any" and must find sub/bounds.any, next to the file that contains
// it, not a file next to root.any. The included value takes the place of the directive, and its
// source names the file it came from.
TEST(AnyFile, IncludeResolvesAgainstTheIncludingFilesFolder) {
    TempFolder folder;
    folder.write("sub/bounds.any", "AABox(Vector3(1, 2, 3))");
    folder.write("sub/inner.any", "{ box = #include(\"bounds.any\") }");
    const std::string root = folder.write("root.any", "{ camera = #include(\"sub/inner.any\"), n = 1 }");
    // The working directory is elsewhere: resolution must not depend on it.
    Any a;
    a.load(root);
    EXPECT_EQ(a, parsed("{camera = {box = AABox(Vector3(1, 2, 3))}, n = 1}"));
    EXPECT_EQ(a["camera"]["box"].source().filename(), (folder.path / "sub" / "bounds.any").string());
}

// The mark is skipped at the start of an included file too, and both values must report character
// 1, as if it were not there.
TEST(AnyFile, ByteOrderMarksOfTheFileAndOfItsIncludesAreSkipped) {
    TempFolder folder;
    folder.write("bounds.any", kByteOrderMark + "AABox(Vector3(1, 2, 3))");
    const std::string root = folder.write("root.any", kByteOrderMark + "{ box = #include(\"bounds.any\") }");
    Any a;
    a.load(root);
    EXPECT_EQ(a, parsed("{box = AABox(Vector3(1, 2, 3))}"));
    EXPECT_EQ(a.source().character, 1);
    EXPECT_EQ(a["box"].source().character, 1);
}

TEST(AnyFile, IncludeErrorsPointIntoTheRightFile) {
    TempFolder folder;
    folder.write("broken.any", "(1,\n 2 3)");
    const std::string root = folder.write("root.any", "{ a = #include(\"broken.any\") }");
    const ParseError inner = thrown<ParseError>([&] { Any().load(root); });
    EXPECT_EQ(inner.message, kComma);
    EXPECT_EQ(inner.filename, (folder.path / "broken.any").string());
    EXPECT_EQ(inner.line, 2);
    EXPECT_EQ(inner.character, 4);

    const std::string missing = folder.write("missing.any", "{ a = #include(\"nowhere.any\") }");
    const ParseError e = thrown<ParseError>([&] { Any().load(missing); });
    EXPECT_EQ(e.message, "File does not exist: " + (folder.path / "nowhere.any").string());
    EXPECT_EQ(e.filename, missing);
    EXPECT_EQ(e.character, 16);
}

// A file of exactly the limit reads; one byte more is refused before it is read, as is such a file
// included, at the include.
TEST(AnyFile, FileLargerThanTheLimitIsRefused) {
    TempFolder folder;
    // One digit plus kMaxFileBytes - 1 spaces makes a valid value of exactly the permitted size.
    const std::string atLimit = folder.write("limit.any", "1" + std::string(Any::kMaxFileBytes - 1, ' '));
    EXPECT_EQ(parsed("1"), [&] {
        Any a;
        a.load(atLimit);
        return a;
    }());

    const std::string large = folder.write("large.any", "");
    // Extends the empty file with zero bytes without writing 16 MB. If the contents were parsed,
    // those zero bytes would give a different message from the expected one.
    fs::resize_file(large, Any::kMaxFileBytes + 1);
    const std::string expected =
        "File is larger than the 16 MB (16777216 bytes) a problem file may have: " + large;
    const ParseError e = thrown<ParseError>([&] { Any().load(large); });
    EXPECT_EQ(e.message, expected);
    EXPECT_EQ(e.filename, large);
    EXPECT_EQ(e.line, 0);

    const std::string root = folder.write("root.any", "{ a = #include(\"large.any\") }");
    const ParseError included = thrown<ParseError>([&] { Any().load(root); });
    EXPECT_EQ(included.message, "File is larger than the 16 MB (16777216 bytes) a problem file may have: " +
                                    (folder.path / "large.any").string());
    EXPECT_EQ(included.filename, root);
    EXPECT_EQ(included.character, 16);
}

// a.any includes b.any, which includes a.any again. The cycle is noticed at that second include,
// so the error names b.any as its file.
TEST(AnyFile, IncludeCycleIsRefused) {
    TempFolder folder;
    folder.write("b.any", "(#include(\"a.any\"))");
    const std::string a = folder.write("a.any", "(#include(\"b.any\"))");
    const ParseError e = thrown<ParseError>([&] { Any().load(a); });
    EXPECT_THAT(e.message, testing::StartsWith("File includes itself: "));
    EXPECT_EQ(e.filename, (folder.path / "b.any").string());
}

} // namespace
