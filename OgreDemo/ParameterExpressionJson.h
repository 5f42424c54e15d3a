// The JSON values that parameter expressions are read from.
//
// A small immutable value tree over nlohmann's parser. It keeps the reading contract the parameter-expression
// module was written against: typed getters that throw std::runtime_error "value type is N not M" with the
// type numbers below, integers told apart from reals, and a stream reader that leaves a null value when the
// text yields none.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace Json {

class Value;
using Object = std::map<std::string, Value>;
using Array = std::vector<Value>;

// The numbers of the value kinds, as the type error reports them.
enum ValueType : int {
    OBJECT_TYPE = 0,
    ARRAY_TYPE = 1,
    STRING_TYPE = 2,
    BOOL_TYPE = 3,
    INT_TYPE = 4,
    REAL_TYPE = 5,
    NULL_TYPE = 6
};

// Deepest nesting of arrays and objects that read() accepts; deeper text yields no value, so that a hostile
// file cannot exhaust the stack of the recursive code that walks the tree.
constexpr int maxNestingDepth = 512;

class Value {
public:
    Value() = default; // null
    Value(Object object);
    Value(Array array);
    Value(std::string text);
    Value(const char* text);
    Value(bool flag);
    Value(double number);
    // Every integer type except bool; unsigned values keep their full 64-bit range.
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T number) {
        if constexpr (std::is_signed_v<T>) {
            data = static_cast<std::int64_t>(number);
        } else {
            data = static_cast<std::uint64_t>(number);
        }
    }

    ValueType type() const;

    // Each getter throws std::runtime_error "value type is <type()> not <asked type>" on another kind.
    const Object& getObject() const;
    const Array& getArray() const;
    const std::string& getString() const;
    bool getBool() const;
    // Integers above the signed 64-bit range come back as their two's-complement bit pattern.
    std::int64_t getInt64() const;
    // Reals, and integers converted to double.
    double getReal() const;

private:
    std::variant<std::monostate, std::shared_ptr<const Object>, std::shared_ptr<const Array>, std::string,
                 bool, std::int64_t, std::uint64_t, double>
        data;
};

// The member `key` of `object`, or a null value when there is none.
const Value& get(const Object& object, const std::string& key);

// Reads one JSON value from `in` (text after it is left unread). A number without fraction and exponent that
// fits in 64 bits (signed, or unsigned when positive) is an integer; every other number is a real. Returns
// false and leaves `value` null when the text yields no value (empty, malformed, truncated or nested deeper
// than maxNestingDepth).
bool read(std::istream& in, Value& value);

} // namespace Json
