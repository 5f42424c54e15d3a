/*
 * Turns a JSON tree into nodes and then steps through the settings it stands for, one per call.
 * Construction runs build, which recurses into descendants and hands ranges to readRange, and then
 * resetGeneration, which sets the counters to the first setting. After that hasMoreParameters only
 * reads valueIndex and current, while generateParameters advances them, so the two must alternate.
 * Each node keeps its own position, and a parent moves its descendants by calling the same methods
 * on them. Shuffling leaves those positions alone, so a reset has to follow it.
 */
#include "ParameterExpression.h"

#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace {

const char* const malformed = "malformed JSON parameter expression";

[[noreturn]] void throwMalformed(const std::string& reason) {
    throw std::logic_error(std::string(malformed) + ": " + reason);
}

// Integers and reals can end up as the same text: 2 and 2.0 both give "2". An integer beyond 32
// bits wraps, so 4294967295 gives "-1".
std::string valueText(const Json::Value& value) {
    switch (value.type()) {
    case Json::STRING_TYPE:
        return value.getString();
    case Json::BOOL_TYPE:
        return value.getBool() ? "true" : "false";
    case Json::INT_TYPE:
        // Parameters are 32-bit: keep the low 32 bits, read as signed.
        return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(value.getInt64())));
    case Json::REAL_TYPE:
        return ParameterExpression::stringify(value.getReal());
    default:
        throw std::logic_error(malformed);
    }
}

// The standard random shuffle, drawing from the system library's generator.
template <typename T> void shuffle(std::vector<T>& items) {
    // Item i swaps with a random position from 0 to i, possibly its own, so the first i + 1 items
    // are already shuffled after each round. Lists of zero or one item draw no random number.
    for (std::size_t i = 1; i < items.size(); ++i) {
        std::swap(items[i], items[static_cast<std::size_t>(std::rand()) % (i + 1)]);
    }
}

} // namespace

ParameterExpression::ParameterExpression(ParameterExpressionType kind)
    : type(kind), valueIndex(0), current(0) {}

ParameterExpression::ParameterExpression(const std::string& parameter)
    : ParameterExpression(VALUE_EXPRESSION) {
    name = parameter;
}

ParameterExpression::ParameterExpression(const std::string& parameter, const std::string& value)
    : ParameterExpression(parameter) {
    values.push_back(value);
}

ParameterExpression::ParameterExpression(const Json::Object& object) : ParameterExpression(VALUE_EXPRESSION) {
    build(object);
    // Prepared here so that a freshly read tree that says it has settings can also produce them.
    resetGeneration();
}

ParameterExpression::ParameterExpression(std::istream& in) : ParameterExpression(VALUE_EXPRESSION) {
    Json::Value root;
    // Whether the text was read is deliberately not asked: unreadable text leaves null, which fails below.
    Json::read(in, root);
    // The text is built into a temporary node first, and just its kind and descendants are moved
    // over. A root with "values" is still checked in full by build, although its values are then
    // dropped.
    ParameterExpression node(VALUE_EXPRESSION);
    node.build(root.getObject());
    type = node.type;
    descendants = std::move(node.descendants);
    resetGeneration();
}

// Fills a fresh node and recurses once per nesting level, so the reader's depth cap also bounds
// this recursion. It leaves the counters untouched, so the constructors reset the finished tree
// once from the top.
void ParameterExpression::build(const Json::Object& object) {
    const std::string& kind = Json::get(object, "type").getString();
    // The match is exact and case-sensitive: "And" falls through and is read as a value node.
    if (kind == "and" || kind == "or") {
        type = kind == "and" ? AND_EXPRESSION : OR_EXPRESSION;
        for (const Json::Value& element : Json::get(object, "descendants").getArray()) {
            const Json::Object& descendant = element.getObject();
            // The descendant is appended empty and then built in place, which avoids copying a
            // finished subtree into the list.
            descendants.emplace_back(VALUE_EXPRESSION);
            descendants.back().build(descendant);
        }
        return;
    }
    type = VALUE_EXPRESSION;
    name = Json::get(object, "name").getString();
    const Json::Value& list = Json::get(object, "values");
    if (list.type() == Json::OBJECT_TYPE) {
        readRange(list.getObject());
    } else if (list.type() == Json::ARRAY_TYPE) {
        for (const Json::Value& element : list.getArray()) {
            values.push_back(valueText(element));
        }
    } else {
        throw std::logic_error(malformed);
    }
}

// Expands a range into value texts. From 0 to 1 with step 0.25 it appends "0", "0.25", "0.5",
// "0.75" and "1". The bounds may be written as JSON integers, since getReal converts them.
void ParameterExpression::readRange(const Json::Object& range) {
    const double from = Json::get(range, "from").getReal();
    const double to = Json::get(range, "to").getReal();
    const double step = Json::get(range, "with_step").getReal();
    // An inverted range is empty rather than an error, and this is decided before the step is
    // looked at: from 3 to 1 with step 0 simply adds nothing.
    if (!(to >= from)) {
        return;
    }
    if (!(step > 0)) {
        throwMalformed("\"with_step\" must be greater than 0");
    }
    // The limit is tested before the first value is stored. The count is one more than the whole
    // steps, hence >=: 0 to 999999 by 1 gives a quotient of 999999 and exactly 1000000 values,
    // while 0 to 1000000 is rejected.
    if ((to - from) / step >= static_cast<double>(maxRangeValues)) {
        throwMalformed("range gives more than " + std::to_string(maxRangeValues) + " values");
    }
    // Repeated addition, not from + i * step: the values are the sums as they accumulate.
    for (double v = from; v <= to;) {
        values.push_back(stringify(v));
        const double next = v + step;
        // Near large numbers a small step is lost in rounding: 1e16 + 0.5 is 1e16 again. Without
        // this test v would stand still and the loop would never end.
        if (!(next > v)) {
            throwMalformed("\"with_step\" is too small to advance the range");
        }
        v = next;
    }
}

void ParameterExpression::resetGeneration() {
    valueIndex = 0;
    current = 0;
    if (type == VALUE_EXPRESSION) {
        return;
    }
    // Descendants restart first, because the check for empty ones below asks them
    // hasMoreParameters.
    for (ParameterExpression& descendant : descendants) {
        descendant.resetGeneration();
    }
    if (type == AND_EXPRESSION) {
        // One slot per descendant, which generateParameters indexes directly. An "and" node
        // without descendants keeps current at 0 here, so it yields one empty setting before it is
        // finished.
        partial.assign(descendants.size(), ParameterMap());
        // A combination needs one setting of every descendant: with an empty one there is none.
        for (const ParameterExpression& descendant : descendants) {
            if (!descendant.hasMoreParameters()) {
                current = -1;
            }
        }
    }
}

bool ParameterExpression::hasMoreParameters() const {
    switch (type) {
    case VALUE_EXPRESSION:
        return valueIndex < values.size();
    case AND_EXPRESSION:
        return current != -1;
    default:
        if (current < 0 || static_cast<std::size_t>(current) >= descendants.size()) {
            return false;
        }
        return descendants[static_cast<std::size_t>(current)].hasMoreParameters();
    }
}

// Produces one setting and moves the position on at once, so that hasMoreParameters can answer
// without changing anything.
ParameterMap ParameterExpression::generateParameters() {
    if (type == VALUE_EXPRESSION) {
        ParameterMap setting{{name, values[valueIndex]}};
        ++valueIndex;
        return setting;
    }
    if (type == OR_EXPRESSION) {
        ParameterExpression& producing = descendants[static_cast<std::size_t>(current)];
        ParameterMap setting = producing.generateParameters();
        // Moving on as soon as the descendant runs dry lets the next query look at its successor.
        if (!producing.hasMoreParameters()) {
            ++current;
        }
        return setting;
    }
    // An odometer whose last descendant turns fastest.
    const std::int32_t last = static_cast<std::int32_t>(descendants.size()) - 1;
    // Just the descendants from current onwards produce anew; those before it keep their setting
    // in partial. With a in {1, 2} and b in {x, y}, the first call draws both and the second draws
    // b alone.
    for (std::int32_t i = current; i <= last; ++i) {
        partial[static_cast<std::size_t>(i)] = descendants[static_cast<std::size_t>(i)].generateParameters();
    }
    current = last;
    // Prepares the next step from the right. An exhausted descendant is rewound and the turn
    // passes to its left neighbour; the first one with settings left stops the walk. In the
    // example, after a=1, b=y, b is rewound and current becomes 0, so a=2, b=x follows. When a
    // runs out as well, current reaches -1 and the enumeration is over.
    for (std::int32_t i = current; i >= 0; --i) {
        ParameterExpression& descendant = descendants[static_cast<std::size_t>(i)];
        if (descendant.hasMoreParameters()) {
            break;
        }
        descendant.resetGeneration();
        current = i - 1;
    }
    ParameterMap setting;
    for (const ParameterMap& part : partial) {
        setting.insert(part.begin(), part.end()); // insert keeps an earlier descendant's value
    }
    return setting;
}

// Leaves the tree exhausted, so a further enumeration by hand needs a reset first.
std::vector<ParameterMap> ParameterExpression::allConfigurations() {
    resetGeneration();
    std::vector<ParameterMap> settings;
    while (hasMoreParameters()) {
        settings.push_back(generateParameters());
    }
    return settings;
}

void ParameterExpression::addDescendant(const ParameterExpression& descendant) {
    if (type != VALUE_EXPRESSION) {
        descendants.push_back(descendant);
        // The reset is needed because partial must have one slot per descendant, and the copy may
        // arrive in the middle of its own enumeration.
        resetGeneration();
    }
}

bool ParameterExpression::hasValue(const std::string& value) const {
    for (const std::string& v : values) {
        if (v == value) {
            return true;
        }
    }
    return false;
}

// Searches depth first. Names on "and" and "or" nodes are not compared, just those of value nodes.
bool ParameterExpression::hasDescendant(const std::string& parameter) const {
    for (const ParameterExpression& descendant : descendants) {
        if ((descendant.type == VALUE_EXPRESSION && descendant.name == parameter) ||
            descendant.hasDescendant(parameter)) {
            return true;
        }
    }
    return false;
}

void ParameterExpression::setName(const std::string& newName) {
    name = newName;
}

const std::string& ParameterExpression::getName() const {
    return name;
}

// For an "and" node the new order of descendants also changes which one turns fastest and, where
// two set the same parameter, whose value is kept.
void ParameterExpression::permutate() {
    if (type == VALUE_EXPRESSION) {
        shuffle(values);
        return;
    }
    shuffle(descendants);
    for (ParameterExpression& descendant : descendants) {
        descendant.permutate();
    }
}

// Output follows the map's name order, not the order of the tree: b=2 and a=1 print as "[a=1,
// b=2]". The separator starts empty so that nothing precedes the first pair.
std::ostream& operator<<(std::ostream& out, ParameterMap parameters) {
    out << "[";
    const char* separator = "";
    for (const auto& [parameter, value] : parameters) {
        out << separator << parameter << "=" << value;
        separator = ", ";
    }
    return out << "]";
}
