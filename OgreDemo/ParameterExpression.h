// Families of parameter settings for series of experiments, read from JSON.
//
// A tree of nodes: a value node names one parameter and lists the values it may take; an "or" node offers the
// settings of its descendants one after the other; an "and" node combines one setting of each descendant, the
// first descendant changing slowest. JSON grammar of a node (an object; other keys are ignored):
//
//   {"type": "and" | "or", "descendants": [node, ...]}
//   {"type": <any other string>, "name": "p", "values": [v, ...]}
//   {"type": <any other string>, "name": "p", "values": {"from": x, "to": y, "with_step": s}}
//
// Values become text: strings unchanged, booleans "true"/"false", integers cut to their low 32 bits and
// written as signed decimals, reals and range values as an output stream writes a double by default (6
// significant digits). A range lists from, from + s, from + 2s, ... (repeated additions in double precision)
// while <= to.
//
// Errors: std::logic_error "malformed JSON parameter expression" when "values" is neither an array nor an
// object or an element of it is null, an object or an array; the same text followed by a reason when a range
// could not be listed (a step that is not greater than 0, or too small to advance, or more than
// maxRangeValues values). std::runtime_error "value type is N not M" (Json::ValueType numbers) when a key has
// the wrong kind of value; a missing key reads as null (6).
#pragma once

#include "ParameterExpressionJson.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The node kind; the numbers are part of the stored state.
enum ParameterExpressionType : std::int32_t { OR_EXPRESSION = 0, AND_EXPRESSION = 1, VALUE_EXPRESSION = 2 };

// One setting: parameter name to value text, ordered by name.
using ParameterMap = std::map<std::string, std::string>;

// A plain value type: copying copies the whole tree and its enumeration state.
//
// Enumeration: resetGeneration() (or allConfigurations()), then generateParameters() while
// hasMoreParameters(). Every constructor leaves the tree ready to enumerate. generateParameters() on a node
// that has no more settings is a caller error.
class ParameterExpression {
public:
    // Most values one range may list; a longer range is rejected rather than exhausting memory.
    static constexpr std::size_t maxRangeValues = 1000000;

    // Reads one JSON value and builds the tree it describes. The root keeps only its kind and descendants,
    // so a root value node keeps neither its name nor its values. Text that yields no value is read as null
    // and fails with "value type is 6 not 0".
    explicit ParameterExpression(std::istream& in);
    // The node the object describes, with all its descendants.
    explicit ParameterExpression(const Json::Object& object);
    // A value node with one value.
    ParameterExpression(const std::string& name, const std::string& value);
    // A value node without values.
    explicit ParameterExpression(const std::string& name);
    // An empty node of that kind, without name.
    explicit ParameterExpression(ParameterExpressionType type);

    // The next setting. Precondition: hasMoreParameters().
    ParameterMap generateParameters();
    bool hasMoreParameters() const;
    // Restarts the enumeration of this node and of every node below it.
    void resetGeneration();
    // Every setting in enumeration order (resets first).
    std::vector<ParameterMap> allConfigurations();

    // "and"/"or" nodes append a copy of `descendant`; value nodes ignore it. Resets the node.
    void addDescendant(const ParameterExpression& descendant);
    // Value nodes append the value's text; other nodes ignore it. Resets the node.
    template <typename T> void addValue(const T& value) {
        if (type == VALUE_EXPRESSION) {
            values.push_back(stringify(value));
            resetGeneration();
        }
    }

    // The value as an output stream writes it with default formatting (a string is itself).
    template <typename T> static std::string stringify(const T& value) {
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text << value;
        return text.str();
    }

    bool hasValue(const std::string& value) const;
    // Whether a value node named `name` lies anywhere below this node (the node itself is not tested).
    bool hasDescendant(const std::string& name) const;
    void setName(const std::string& newName);
    const std::string& getName() const;

    // Shuffles the values, or the descendants and then each descendant's own, with std::rand (not seeded
    // here). The enumeration state is left as it is: reset before enumerating again.
    void permutate();

    ParameterExpressionType type;
    std::string name;         // value nodes: the parameter
    std::uint32_t valueIndex; // value nodes: index of the next value
    std::vector<std::string> values;
    std::vector<ParameterExpression> descendants;
    // "or": the descendant now producing; "and": the first descendant to produce anew at the next step, -1
    // once every combination has been produced.
    std::int32_t current;
    std::vector<ParameterMap> partial; // "and": the setting last produced by each descendant

private:
    void build(const Json::Object& object);
    void readRange(const Json::Object& range);
};

// Writes "[name=value, name=value]"; an empty setting is "[]".
std::ostream& operator<<(std::ostream& out, ParameterMap parameters);
