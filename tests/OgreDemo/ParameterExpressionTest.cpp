/*
 * Checks ParameterExpression, a tree of value, "and" and "or" nodes that is read from JSON and
 * enumerates parameter settings, along with the JSON reading layer beneath it. Tables of named
 * cases feed parameterised tests. In the enumeration tests fromText builds a tree, drain() or
 * allConfigurations() lists its settings, and written() turns them into one line to compare. Other
 * tests build trees in code, shuffle them, or feed in damaged text and compare the exception's
 * kind and message.
 */
#include "ParameterExpression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The result of read is not looked at: text that cannot be read leaves a null value, which callers
// see by its type.
Json::Value readText(const std::string& text) {
    std::istringstream in(text);
    Json::Value value;
    Json::read(in, value);
    return value;
}

// A value node keeps its name and values only when built from the object itself, not as a stream's root.
ParameterExpression valueNode(const std::string& values) {
    // The argument is pasted in unquoted, so it has to be a JSON fragment: an array, or an object
    // describing a range.
    return ParameterExpression(
        readText(R"({"type": "value", "name": "p", "values": )" + values + "}").getObject());
}

// Goes through the stream constructor, on which a value node at the root loses its name and
// values. Errors come out of this call as exceptions.
ParameterExpression fromText(const std::string& text) {
    std::istringstream in(text);
    return ParameterExpression(in);
}

// No settings give an empty string while one empty setting gives "[]", so expectations can tell
// the two apart.
std::string written(const std::vector<ParameterMap>& settings) {
    std::ostringstream out;
    const char* separator = "";
    for (const ParameterMap& setting : settings) {
        out << separator << setting;
        separator = " ";
    }
    return out.str();
}

// Every setting through the one-at-a-time interface, without resetting first.
std::vector<ParameterMap> drain(ParameterExpression& expression) {
    // Leaves the expression used up: a second call gives nothing until resetGeneration or a change
    // to the tree starts it again.
    std::vector<ParameterMap> settings;
    while (expression.hasMoreParameters()) {
        settings.push_back(expression.generateParameters());
    }
    return settings;
}

// gtest wants suffixes that are unique within a suite and made of letters and digits, which the
// names in the tables must keep to.
template <typename Case> std::string caseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// --- values and ranges -------------------------------------------------------------------------------------

struct ValuesCase {
    std::string name;
    // The text of "values" alone; valueNode puts the rest of the node around it.
    std::string json;
    std::vector<std::string> texts;
};

// gtest finds this overload by the type of its argument, so it has to stay in the same namespace
// as the struct.
void PrintTo(const ValuesCase& c, std::ostream* out) {
    *out << c.name; // listings show the case name, not its bytes
}

class ValueListTest : public testing::TestWithParam<ValuesCase> {};

TEST_P(ValueListTest, ReadsValuesAsText) {
    const ParameterExpression node = valueNode(GetParam().json);
    EXPECT_EQ(node.getName(), "p");
    // A range is expanded while the node is built, so the full list is there as text before
    // anything is enumerated.
    EXPECT_EQ(node.values, GetParam().texts);
}

// A range adds the step to "from" as long as the sum does not exceed "to": 0 to 1 by 0.25 gives
// five values, both ends included. Steps of 0.1 drift to 0.9999999999999999, which is still not
// above 1, so the eleventh value is kept and prints as 1. When "to" is below "from" the list is
// empty, and a step of 0 is then no error.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ValueListTest,
    testing::Values(
        ValuesCase{
            "QuarterSteps", R"({"from": 0, "to": 1, "with_step": 0.25})", {"0", "0.25", "0.5", "0.75", "1"}},
        // The repeated sums drift (0.30000000000000004, 0.9999999999999999) but print with six digits.
        ValuesCase{"TenthStepsGiveElevenValues",
                   R"({"from": 0, "to": 1, "with_step": 0.1})",
                   {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
        ValuesCase{"ToBelowFromGivesNone", R"({"from": 2, "to": 1, "with_step": 1})", {}},
        ValuesCase{"ToBelowFromIgnoresTheStep", R"({"from": 2, "to": 1, "with_step": 0})", {}},
        ValuesCase{"FromEqualsTo", R"({"from": 5, "to": 5, "with_step": 1})", {"5"}},
        ValuesCase{"NegativeIntegers", R"({"from": -1, "to": 1, "with_step": 1})", {"-1", "0", "1"}},
        ValuesCase{"LargeValuesInExponentForm",
                   R"({"from": 1e6, "to": 3000000, "with_step": 1000000})",
                   {"1e+06", "2e+06", "3e+06"}}),
    caseName<ValuesCase>);

INSTANTIATE_TEST_SUITE_P(
    Arrays, ValueListTest,
    testing::Values(ValuesCase{"RealsWithSixSignificantDigits",
                               "[2.0, 1e-7, 1234567.0, 1.5, 0.0001, 123456.0, 1e2, -0.5]",
                               {"2", "1e-07", "1.23457e+06", "1.5", "0.0001", "123456", "100", "-0.5"}},
                    ValuesCase{"Booleans", "[true, false]", {"true", "false"}},
                    ValuesCase{"StringsUnchanged", R"(["x", "", "1.50"])", {"x", "", "1.50"}},
                    // 2^32 + 1, 2^31, 2^64 - 1: only the low 32 bits count, read as signed.
                    ValuesCase{"IntegersKeepLow32Bits",
                               "[4294967297, 2147483648, 18446744073709551615, -1, 7]",
                               {"1", "-2147483648", "-1", "-1", "7"}},
                    // Beyond 64 bits a number is a real, so it is not cut.
                    ValuesCase{"IntegerBeyond64BitsIsAReal", "[18446744073709551616]", {"1.84467e+19"}},
                    ValuesCase{"EmptyArray", "[]", {}}),
    caseName<ValuesCase>);

TEST(ParameterExpressionValues, JsonObjectBuiltInCodeReadsLikeText) {
    // The type "v" is a short form of "value". The C++ literals pick the JSON kind, so 1 is an
    // integer and 2.5 a real, as they would be in text.
    const Json::Object object{{"type", "v"}, {"name", "a"}, {"values", Json::Array{1, 2.5, "s", true}}};
    const ParameterExpression node(object);
    EXPECT_EQ(node.type, VALUE_EXPRESSION);
    EXPECT_EQ(node.getName(), "a");
    EXPECT_EQ(node.values, (std::vector<std::string>{"1", "2.5", "s", "true"}));
}

// --- enumeration order -------------------------------------------------------------------------------------

struct OrderCase {
    std::string name;
    std::string json;
    std::string settings; // each setting as the stream operator writes it, separated by spaces
};

void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name; // listings show the case name, not its bytes
}

class EnumerationTest : public testing::TestWithParam<OrderCase> {};

TEST_P(EnumerationTest, GivesSettingsInOrderEveryTime) {
    ParameterExpression expression = fromText(GetParam().json);
    // A freshly read tree enumerates without an explicit reset.
    EXPECT_EQ(written(drain(expression)), GetParam().settings);
    // Called right after a drain has used the tree up, and then once more: allConfigurations has
    // to rewind by itself, whereas drain needs the explicit reset further down.
    EXPECT_EQ(written(expression.allConfigurations()), GetParam().settings);
    EXPECT_EQ(written(expression.allConfigurations()), GetParam().settings);
    expression.resetGeneration();
    EXPECT_EQ(written(drain(expression)), GetParam().settings);
}

// Complete node texts named after the parameter and its values, ready to be put into a descendants
// array.
const std::string a12 = R"({"type": "v", "name": "a", "values": [1, 2]})";
const std::string bxyz = R"({"type": "v", "name": "b", "values": ["x", "y", "z"]})";

// The descendants are pasted in as JSON text. With none the array is empty, which is a valid tree
// for both kinds but with different results: "and" gives one empty setting, "or" gives none.
std::string node(const std::string& kind, const std::vector<std::string>& descendants) {
    std::string text = R"({"type": ")" + kind + R"(", "descendants": [)";
    for (std::size_t i = 0; i < descendants.size(); ++i) {
        text += (i ? ", " : "") + descendants[i];
    }
    return text + "]}";
}

// The list is pasted in unquoted, so it can be an array, a range object or, for the failure cases,
// something of the wrong kind.
std::string values(const std::string& parameter, const std::string& list) {
    return R"({"type": "v", "name": ")" + parameter + R"(", "values": )" + list + "}";
}

// An "and" node turns like an odometer: the last descendant moves fastest, and when it runs out it
// restarts and carries into the one before it. Two values of a and three of b give 2 * 3 = 6
// settings. An "or" node runs through its descendants in turn, 2 + 3 = 5, but gives nothing if the
// first is empty. Inside the brackets parameters stand in name order and not in tree order, so
// RangeInsideAnd prints a before r although r is the slower wheel.
INSTANTIATE_TEST_SUITE_P(
    Trees, EnumerationTest,
    testing::Values(
        OrderCase{"AndIsCartesianProductLastFastest", node("and", {a12, bxyz}),
                  "[a=1, b=x] [a=1, b=y] [a=1, b=z] [a=2, b=x] [a=2, b=y] [a=2, b=z]"},
        OrderCase{"OrGivesEachDescendantInTurn", node("or", {a12, bxyz}), "[a=1] [a=2] [b=x] [b=y] [b=z]"},
        OrderCase{"AndFirstDescendantWinsASharedName",
                  node("and", {values("p", "[1, 2]"), values("p", "[3]")}), "[p=1] [p=2]"},
        OrderCase{"OrWhoseFirstDescendantIsEmptyGivesNothing", node("or", {values("a", "[]"), bxyz}), ""},
        // The single-valued middle wheel must carry the fastest one into the slowest.
        OrderCase{"AndCarriesThroughSingleValue",
                  node("and", {a12, values("b", "[\"x\"]"), values("c", "[\"p\", \"q\"]")}),
                  "[a=1, b=x, c=p] [a=1, b=x, c=q] [a=2, b=x, c=p] [a=2, b=x, c=q]"},
        OrderCase{"OrInsideAnd",
                  node("and", {node("or", {a12, values("b", "[\"x\"]")}), values("c", "[\"p\", \"q\"]")}),
                  "[a=1, c=p] [a=1, c=q] [a=2, c=p] [a=2, c=q] [b=x, c=p] [b=x, c=q]"},
        OrderCase{"AndInsideOr",
                  node("or", {node("and", {a12, values("b", "[\"x\"]")}), values("c", "[\"p\"]")}),
                  "[a=1, b=x] [a=2, b=x] [c=p]"},
        OrderCase{"RangeInsideAnd",
                  node("and", {values("r", R"({"from": 0, "to": 0.5, "with_step": 0.25})"), a12}),
                  "[a=1, r=0] [a=2, r=0] [a=1, r=0.25] [a=2, r=0.25] [a=1, r=0.5] [a=2, r=0.5]"},
        // A combination needs a setting of every descendant: an empty one leaves none (and no crash).
        OrderCase{"AndWithEmptyValueNodeGivesNothing", node("and", {a12, values("b", "[]")}), ""},
        OrderCase{"AndWithEmptyOrGivesNothing", node("and", {a12, node("or", {})}), ""},
        // The empty combination, once per enumeration.
        OrderCase{"EmptyAndGivesOneEmptySetting", node("and", {}), "[]"},
        OrderCase{"EmptyOrGivesNothing", node("or", {}), ""},
        OrderCase{"RootValueNodeKeepsNeitherNameNorValues", a12, ""},
        OrderCase{"TextAfterTheValueIsLeftUnread", node("or", {a12}) + " trailing words", "[a=1] [a=2]"}),
    caseName<OrderCase>);

TEST(ParameterExpressionStream, WritesSettingsInNameOrder) {
    std::ostringstream out;
    // The map is filled as b, a, c and printed by key. An empty value still prints its name and
    // equals sign.
    out << ParameterMap{} << " " << ParameterMap{{"b", "2"}, {"a", "1"}, {"c", ""}};
    EXPECT_EQ(out.str(), "[] [a=1, b=2, c=]");
}

TEST(ParameterExpressionEnumeration, CopyEnumeratesIndependently) {
    ParameterExpression original = fromText(node("and", {a12, bxyz}));
    original.generateParameters();
    // Taken after one of six settings, so the copy inherits the position and has five left.
    // Draining it must not move the original, whose next setting is still b=y.
    ParameterExpression copy = original;
    EXPECT_EQ(written(drain(copy)), "[a=1, b=y] [a=1, b=z] [a=2, b=x] [a=2, b=y] [a=2, b=z]");
    EXPECT_EQ(written({original.generateParameters()}), "[a=1, b=y]");
}

// --- building by hand
// ----------------------------------------------------------------------------------------

TEST(ParameterExpressionBuilding, AddedValuesAndDescendantsEnumerate) {
    ParameterExpression a("a");
    // Numbers added in code get the same six-digit text as reals read from JSON.
    a.addValue(1.5);
    a.addValue(std::string("x"));
    a.addValue(1234567.0);
    ParameterExpression combination(AND_EXPRESSION);
    combination.addDescendant(a);
    // This constructor makes a value node that holds the one given value.
    combination.addDescendant(ParameterExpression("b", "7"));
    a.addValue(9.0); // the tree holds a copy
    EXPECT_EQ(written(combination.allConfigurations()), "[a=1.5, b=7] [a=x, b=7] [a=1.23457e+06, b=7]");
    EXPECT_TRUE(combination.getName().empty());
}

// A value node takes no descendants and an operator node takes no values. The call is dropped
// without an error, so a caller can tell just by the unchanged list.
TEST(ParameterExpressionBuilding, NodesIgnoreWhatTheirKindCannotHold) {
    ParameterExpression value("a", "1");
    value.addDescendant(ParameterExpression("b", "2"));
    EXPECT_TRUE(value.descendants.empty());
    EXPECT_EQ(written(value.allConfigurations()), "[a=1]");

    ParameterExpression alternatives(OR_EXPRESSION);
    alternatives.addValue(std::string("1"));
    EXPECT_TRUE(alternatives.values.empty());
    EXPECT_FALSE(alternatives.hasMoreParameters());
}

TEST(ParameterExpressionBuilding, ChangesRestartTheEnumeration) {
    ParameterExpression alternatives(OR_EXPRESSION);
    alternatives.addDescendant(ParameterExpression("a", "1"));
    alternatives.addDescendant(ParameterExpression("a", "2"));
    // Uses up a=1. Adding the next descendant rewinds the tree, so the drain starts at a=1 again
    // and does not go on from a=2.
    alternatives.generateParameters();
    alternatives.addDescendant(ParameterExpression("b", "3"));
    EXPECT_EQ(written(drain(alternatives)), "[a=1] [a=2] [b=3]");

    ParameterExpression value("v", "1");
    // The node's single value is now used up; addValue makes it start over with v=1 before it
    // gives the new one.
    value.generateParameters();
    value.addValue(2.0);
    EXPECT_EQ(written(drain(value)), "[v=1] [v=2]");
}

TEST(ParameterExpressionBuilding, LooksUpValuesDescendantsAndNames) {
    ParameterExpression inner(AND_EXPRESSION);
    inner.addDescendant(ParameterExpression("deep", "1"));
    ParameterExpression root(OR_EXPRESSION);
    root.setName("root");
    root.addDescendant(inner);
    root.addDescendant(ParameterExpression("near", "x"));

    // The search goes down through unnamed nodes: "deep" is two levels below the root, inside
    // inner.
    EXPECT_TRUE(root.hasDescendant("deep"));
    EXPECT_TRUE(root.hasDescendant("near"));
    EXPECT_FALSE(root.hasDescendant("root")); // the node itself is not tested
    EXPECT_FALSE(root.hasDescendant("x"));
    EXPECT_FALSE(ParameterExpression("self", "1").hasDescendant("self"));
    EXPECT_EQ(root.getName(), "root");

    const ParameterExpression node = valueNode("[1, 2.5, \"s\"]");
    EXPECT_TRUE(node.hasValue("2.5"));
    EXPECT_TRUE(node.hasValue("s"));
    // The whole text has to match, so "2" does not find "2.5".
    EXPECT_FALSE(node.hasValue("2"));
    // The "x" belongs to a descendant, and hasValue looks at the node's own values alone.
    EXPECT_FALSE(root.hasValue("x"));
}

TEST(ParameterExpressionBuilding, StringifyWritesDefaultStreamFormat) {
    // As a double the sum is 0.30000000000000004; six significant digits cut it to 0.3.
    EXPECT_EQ(ParameterExpression::stringify(0.1 + 0.2), "0.3");
    EXPECT_EQ(ParameterExpression::stringify(1e-5), "1e-05");
    EXPECT_EQ(ParameterExpression::stringify(std::string("as is")), "as is");
}

// --- permutation
// ---------------------------------------------------------------------------------------------

std::vector<std::string> sortedTexts(const std::vector<ParameterMap>& settings) {
    // Sorting the rendered settings makes two enumerations equal when they hold the same settings
    // equally often, whatever the order.
    std::vector<std::string> texts;
    for (const ParameterMap& setting : settings) {
        texts.push_back(written({setting}));
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST(ParameterExpressionPermutation, ShufflesEveryLevelAndKeepsTheSettings) {
    const std::string tree =
        node("or", {values("a", "[1, 2, 3, 4, 5, 6]"), values("b", "[1, 2, 3, 4, 5, 6]"),
                    values("c", "[1, 2, 3, 4, 5, 6]"), values("d", "[1, 2, 3, 4, 5, 6]")});
    ParameterExpression ordered = fromText(tree);
    const std::vector<ParameterMap> before = ordered.allConfigurations();
    // A single shuffle may leave an order as it was, so movement is collected over ten seeds and
    // asserted after the loop, while the unchanged set of settings is checked for each seed.
    bool descendantsMoved = false;
    bool valuesMoved = false;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::srand(seed);
        ParameterExpression shuffled = fromText(tree);
        shuffled.permutate();
        const std::vector<ParameterMap> after = shuffled.allConfigurations();
        EXPECT_EQ(sortedTexts(after), sortedTexts(before)) << "seed " << seed;
        // A uniform shuffle of four leaves "a" in front one time in four, so missing it over ten
        // seeds has a chance of about one in a million.
        descendantsMoved = descendantsMoved || shuffled.descendants[0].getName() != "a";
        for (const ParameterExpression& descendant : shuffled.descendants) {
            // The four value lists are the same in the source tree, so the list of "a" serves as
            // the unshuffled order for whichever descendant is at hand.
            valuesMoved = valuesMoved || descendant.values != ordered.descendants[0].values;
        }
    }
    EXPECT_TRUE(descendantsMoved);
    EXPECT_TRUE(valuesMoved);
}

// --- failures
// ------------------------------------------------------------------------------------------------

struct FailureCase {
    std::string name;
    std::string json;
    bool logicError; // std::logic_error, else std::runtime_error
    std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name; // listings show the case name, not its bytes
}

class FailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, ThrowsWithMessage) {
    const FailureCase& c = GetParam();
    try {
        // Building the tree is enough to raise the error; nothing has to be enumerated.
        fromText(c.json);
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        // The two exception types are siblings, so neither handler can catch the other's errors.
        // Each one fails the case if the table expected the other type.
        EXPECT_TRUE(c.logicError) << "std::logic_error: " << error.what();
        EXPECT_EQ(std::string(error.what()), c.message);
    } catch (const std::runtime_error& error) {
        EXPECT_FALSE(c.logicError) << "std::runtime_error: " << error.what();
        EXPECT_EQ(std::string(error.what()), c.message);
    }
}

// Begins the messages of the logic errors. A JSON value of the wrong kind is reported differently,
// as a runtime error that names two kind numbers.
const std::string malformed = "malformed JSON parameter expression";

// The argument is the inside of the range object without its braces, so a case can leave out or
// mistype one of the three keys.
std::string range(const std::string& bounds) {
    return values("r", "{" + bounds + "}");
}

// These texts are readable JSON whose content makes no usable expression, hence logic errors. Two
// of the cases guard the expansion of ranges: at 1e20 adding 1 leaves a double unchanged, so the
// sum would not get past "to", and 0 to 1e7 by 1 would need 10000001 values against a limit of
// 1000000.
INSTANTIATE_TEST_SUITE_P(
    Malformed, FailureTest,
    testing::Values(
        FailureCase{"ValuesNumber", values("a", "5"), true, malformed},
        FailureCase{"ValuesString", values("a", "\"1, 2\""), true, malformed},
        FailureCase{"ValuesMissing", R"({"type": "v", "name": "a"})", true, malformed},
        FailureCase{"ValueNull", values("a", "[1, null]"), true, malformed},
        FailureCase{"ValueObject", values("a", "[{}]"), true, malformed},
        FailureCase{"ValueArray", values("a", "[[1]]"), true, malformed},
        FailureCase{"DeepInTheTree", node("and", {a12, node("or", {values("a", "null")})}), true, malformed},
        FailureCase{"RangeStepZero", range(R"("from": 0, "to": 1, "with_step": 0)"), true,
                    malformed + ": \"with_step\" must be greater than 0"},
        FailureCase{"RangeStepNegative", range(R"("from": 0, "to": 1, "with_step": -0.5)"), true,
                    malformed + ": \"with_step\" must be greater than 0"},
        FailureCase{"RangeStepTooSmallToAdvance", range(R"("from": 1e20, "to": 1e20, "with_step": 1)"), true,
                    malformed + ": \"with_step\" is too small to advance the range"},
        FailureCase{"RangeTooLong", range(R"("from": 0, "to": 1e7, "with_step": 1)"), true,
                    malformed + ": range gives more than 1000000 values"}),
    caseName<FailureCase>);

// The messages give the kind found and then the kind wanted, as numbers of Json::ValueType: 0
// object, 1 array, 2 string, 3 boolean, 4 integer, 5 real, 6 null. A missing key reads as null and
// so shows up as 6. Range bounds ask for a real but also take integers, as the valid ranges above
// show. The last case lacks its step and fails although 1 to 0 is an empty range.
INSTANTIATE_TEST_SUITE_P(
    WrongTypes, FailureTest,
    testing::Values(
        FailureCase{"TypeMissing", "{}", false, "value type is 6 not 2"},
        FailureCase{"TypeNumber", R"({"type": 1})", false, "value type is 4 not 2"},
        FailureCase{"NameMissing", R"({"type": "v", "values": [1]})", false, "value type is 6 not 2"},
        FailureCase{"NameBoolean", R"({"type": "v", "name": true, "values": [1]})", false,
                    "value type is 3 not 2"},
        FailureCase{"DescendantsMissing", R"({"type": "and"})", false, "value type is 6 not 1"},
        FailureCase{"DescendantsObject", R"({"type": "or", "descendants": {}})", false,
                    "value type is 0 not 1"},
        FailureCase{"DescendantString", node("and", {"\"a\""}), false, "value type is 2 not 0"},
        FailureCase{"NestedDescendantReal", node("or", {node("and", {"1.5"})}), false,
                    "value type is 5 not 0"},
        FailureCase{"RangeFromMissing", range(R"("to": 1, "with_step": 1)"), false, "value type is 6 not 5"},
        FailureCase{"RangeToString", range(R"("from": 0, "to": "1", "with_step": 1)"), false,
                    "value type is 2 not 5"},
        FailureCase{"RangeStepBoolean", range(R"("from": 0, "to": 1, "with_step": true)"), false,
                    "value type is 3 not 5"},
        FailureCase{"RangeStepReadEvenWhenEmpty", range(R"("from": 1, "to": 0)"), false,
                    "value type is 6 not 5"}),
    caseName<FailureCase>);

// Text that cannot be read leaves a null root, so it gives the same message as the literal null: 6
// found, 0 wanted. An array or a string at the root is read and then refused for its kind. Nesting
// one level past the limit is refused by the reader itself; had it been read, the message would
// name an array, 1 and not 6.
INSTANTIATE_TEST_SUITE_P(UnreadableText, FailureTest,
                         testing::Values(FailureCase{"Empty", "", false, "value type is 6 not 0"},
                                         FailureCase{"Whitespace", " \n\t", false, "value type is 6 not 0"},
                                         FailureCase{"NotJson", "type = and", false, "value type is 6 not 0"},
                                         FailureCase{"Truncated", R"({"type": "and", "descendants": [)",
                                                     false, "value type is 6 not 0"},
                                         FailureCase{"TrailingComma", R"({"type": "or", "descendants": [],})",
                                                     false, "value type is 6 not 0"},
                                         FailureCase{"RootArray", "[1]", false, "value type is 1 not 0"},
                                         FailureCase{"RootString", "\"and\"", false, "value type is 2 not 0"},
                                         FailureCase{"RootNull", "null", false, "value type is 6 not 0"},
                                         FailureCase{"NestedTooDeep",
                                                     std::string(Json::maxNestingDepth + 1, '[') +
                                                         std::string(Json::maxNestingDepth + 1, ']'),
                                                     false, "value type is 6 not 0"}),
                         caseName<FailureCase>);

TEST(ParameterExpressionFailures, EveryPrefixAndCorruptionFailsCleanly) {
    const std::string text =
        node("and", {node("or", {a12, values("r", R"({"from": 0, "to": 1, "with_step": 0.5})")}), bxyz});
    // The inner "or" gives 2 settings of a and 3 of r (0, 0.5, 1), and b multiplies those 5 by 3.
    // This shows that the text is good before it gets damaged.
    ASSERT_EQ(fromText(text).allConfigurations().size(), 15u);
    // The last character closes the outermost object, so a shorter prefix is incomplete JSON and
    // has to fail as an unreadable root.
    for (std::size_t length = 0; length < text.size(); ++length) {
        try {
            fromText(text.substr(0, length));
            ADD_FAILURE() << "prefix of " << length << " read";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "value type is 6 not 0") << "prefix of " << length;
        }
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Some replacements leave readable text, for instance '{' put over the first character,
        // which is already one. So no failure is demanded, just that whatever is thrown derives
        // from std::exception.
        for (char replacement : {'#', '0', '[', '{', '"', '}'}) {
            std::string corrupted = text;
            corrupted[at] = replacement;
            try {
                // Enumerates as well, since damaged text that still reads may give an unusual
                // tree.
                fromText(corrupted).allConfigurations();
            } catch (const std::exception&) {
                // any clean failure is fine
            }
        }
    }
}

TEST(ParameterExpressionFailures, NestingUpToTheLimitReads) {
    std::string text = values("a", "[1]");
    // The innermost value node nests two levels, its object and its array, and each turn wraps two
    // more around it. If the limit were 100, the loop would add 49 nodes and reach 2 + 98 = 100
    // levels, exactly the limit.
    for (int depth = 1; depth < Json::maxNestingDepth / 2;
         ++depth) { // each node nests an object and an array
        // An "and" or an "or" with a single descendant passes its settings on unchanged, so the
        // one setting of the innermost node comes out at the top.
        text = node(depth % 2 ? "and" : "or", {text});
    }
    EXPECT_EQ(written(fromText(text).allConfigurations()), "[a=1]");
}

// --- the JSON reading layer
// ----------------------------------------------------------------------------------

struct KindCase {
    std::string name;
    std::string json;
    Json::ValueType type;
};

void PrintTo(const KindCase& c, std::ostream* out) {
    *out << c.name; // listings show the case name, not its bytes
}

class JsonKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(JsonKindTest, ReadsTheKind) {
    // The kind alone does not tell the literal null from text that could not be read; that takes
    // the return value of read.
    EXPECT_EQ(readText(GetParam().json).type(), GetParam().type);
}

// Integers are numbers without fraction or exponent that fit in 64 bits; everything else is a real.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonKindTest,
    testing::Values(
        KindCase{"Integer", "2", Json::INT_TYPE}, KindCase{"NegativeInteger", "-2", Json::INT_TYPE},
        KindCase{"UnsignedBeyondSigned", "9223372036854775808", Json::INT_TYPE},
        KindCase{"BeyondUnsignedIsReal", "18446744073709551616", Json::REAL_TYPE},
        KindCase{"Fraction", "2.0", Json::REAL_TYPE}, KindCase{"Exponent", "1e2", Json::REAL_TYPE},
        KindCase{"String", "\"2\"", Json::STRING_TYPE}, KindCase{"Boolean", "false", Json::BOOL_TYPE},
        KindCase{"Null", "null", Json::NULL_TYPE}, KindCase{"Array", "[]", Json::ARRAY_TYPE},
        KindCase{"Object", "{}", Json::OBJECT_TYPE}, KindCase{"Unreadable", "{\"a\" 1}", Json::NULL_TYPE}),
    caseName<KindCase>);

TEST(JsonReader, ReportsFailureAndConvertsOnlyIntegersToReals) {
    std::istringstream in("[1, 2");
    // Starts as true, so that the null type afterwards shows that a failed read clears the value
    // and does not leave the old one.
    Json::Value value(true);
    EXPECT_FALSE(Json::read(in, value));
    EXPECT_EQ(value.type(), Json::NULL_TYPE);

    const Json::Value parsed = readText(R"({"i": 3, "u": 18446744073709551615, "s": "3", "k": 1, "k": 2})");
    const Json::Object& object = parsed.getObject();
    EXPECT_EQ(Json::get(object, "i").getReal(), 3.0);
    // This is 2^64 - 1, beyond the signed 64-bit range. getReal takes it as unsigned, while
    // getInt64 returns the same bits read as signed, which is -1.
    EXPECT_EQ(Json::get(object, "u").getReal(), 18446744073709551615.0);
    EXPECT_EQ(Json::get(object, "u").getInt64(), -1);
    EXPECT_EQ(Json::get(object, "k").getInt64(), 2); // a repeated key keeps its last value
    // An absent key yields a null value and no exception; the error appears when the caller asks
    // that value for a certain kind.
    EXPECT_EQ(Json::get(object, "missing").type(), Json::NULL_TYPE);
    try {
        // The string "3" is not parsed as a number, although the integer 3 above converts.
        Json::get(object, "s").getReal();
        ADD_FAILURE() << "a string read as a real";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "value type is 2 not 5");
    }
}

} // namespace
