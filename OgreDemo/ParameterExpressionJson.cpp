/*
 * Stores JSON values in a variant and builds trees of them from the parser's events. The read
 * function drives a TreeBuilder, which keeps a stack of the containers still open; each finished
 * value goes into the innermost one, or becomes the root when none is open. An event handler that
 * returns false stops the parse, and read then hands out null instead of a partial tree. Getters
 * check the stored kind and throw on a mismatch, with the integer-to-double conversion in getReal
 * as the exception.
 */
#include "ParameterExpressionJson.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <stdexcept>
#include <utility>

namespace Json {

// Objects and arrays sit behind shared pointers to const data, so copying a Value shares the
// subtree instead of duplicating it.
Value::Value(Object object) : data(std::make_shared<const Object>(std::move(object))) {}
Value::Value(Array array) : data(std::make_shared<const Array>(std::move(array))) {}
Value::Value(std::string text) : data(std::move(text)) {}
// Without this overload a string literal would convert to bool, because the built-in pointer
// conversion is preferred to building a std::string.
Value::Value(const char* text) : data(std::string(text)) {}
Value::Value(bool flag) : data(flag) {}
Value::Value(double number) : data(number) {}

// The case numbers are positions in the variant's type list, so reordering that list means
// changing them too. Signed and unsigned integers share INT_TYPE.
ValueType Value::type() const {
    switch (data.index()) {
    case 1:
        return OBJECT_TYPE;
    case 2:
        return ARRAY_TYPE;
    case 3:
        return STRING_TYPE;
    case 4:
        return BOOL_TYPE;
    case 5:
    case 6:
        return INT_TYPE;
    case 7:
        return REAL_TYPE;
    default:
        return NULL_TYPE;
    }
}

namespace {

// A missing "type" key, for example, reads as null and gives "value type is 6 not 2" when asked
// for its string.
[[noreturn]] void throwTypeError(ValueType actual, ValueType asked) {
    throw std::runtime_error("value type is " + std::to_string(actual) + " not " + std::to_string(asked));
}

} // namespace

// The reference stays valid while some Value still shares the object.
const Object& Value::getObject() const {
    if (auto* object = std::get_if<std::shared_ptr<const Object>>(&data)) {
        return **object;
    }
    throwTypeError(type(), OBJECT_TYPE);
}

const Array& Value::getArray() const {
    if (auto* array = std::get_if<std::shared_ptr<const Array>>(&data)) {
        return **array;
    }
    throwTypeError(type(), ARRAY_TYPE);
}

const std::string& Value::getString() const {
    if (auto* text = std::get_if<std::string>(&data)) {
        return *text;
    }
    throwTypeError(type(), STRING_TYPE);
}

bool Value::getBool() const {
    if (auto* flag = std::get_if<bool>(&data)) {
        return *flag;
    }
    throwTypeError(type(), BOOL_TYPE);
}

// Accepts both integer forms but no reals, so 1.0 fails with "value type is 5 not 4". The unsigned
// value 18446744073709551615 comes back as -1.
std::int64_t Value::getInt64() const {
    if (auto* number = std::get_if<std::int64_t>(&data)) {
        return *number;
    }
    if (auto* number = std::get_if<std::uint64_t>(&data)) {
        return static_cast<std::int64_t>(*number);
    }
    throwTypeError(type(), INT_TYPE);
}

double Value::getReal() const {
    if (auto* number = std::get_if<double>(&data)) {
        return *number;
    }
    // This lets 1 stand where 1.0 is expected. Integers beyond 2^53 may be rounded:
    // 9007199254740993 becomes 9007199254740992.
    if (auto* number = std::get_if<std::int64_t>(&data)) {
        return static_cast<double>(*number);
    }
    if (auto* number = std::get_if<std::uint64_t>(&data)) {
        return static_cast<double>(*number);
    }
    throwTypeError(type(), REAL_TYPE);
}

const Value& get(const Object& object, const std::string& key) {
    // Static, so that the reference returned for a missing key outlives the call. For a key that
    // is found, the reference points into the caller's object.
    static const Value null;
    auto found = object.find(key);
    return found == object.end() ? null : found->second;
}

namespace {

// Builds our value tree straight from nlohmann's parse events, so no second document is held in memory.
// nlohmann parses without recursion; the depth cap protects the recursive walks over our tree instead.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    Value root;

    bool null() override { return add(Value()); }
    bool boolean(bool flag) override { return add(Value(flag)); }
    bool number_integer(number_integer_t number) override { return add(Value(number)); }
    bool number_unsigned(number_unsigned_t number) override { return add(Value(number)); }
    bool number_float(number_float_t number, const string_t&) override { return add(Value(number)); }
    bool string(string_t& text) override { return add(Value(std::move(text))); }
    bool binary(binary_t&) override { return false; } // JSON text has no binary values

    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& name) override {
        // The name arrives before its value and waits in the container. Nested objects have their
        // own slot, so the outer name survives until the inner value is complete.
        open_.back().key = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }

    // Returning false instead of throwing makes malformed text reach the caller of read as a plain
    // false.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // A container under construction; isObject selects which of the two collections is filled, and
    // key is used for objects alone.
    struct Container {
        bool isObject;
        Object object;
        Array array;
        std::string key;
    };
    // Innermost container last; empty before and after the outermost value.
    std::vector<Container> open_;

    // Takes scalars as well as containers that have just been closed.
    bool add(Value value) {
        if (open_.empty()) {
            root = std::move(value);
        } else if (open_.back().isObject) {
            // A repeated key keeps its last value.
            open_.back().object.insert_or_assign(open_.back().key, std::move(value));
        } else {
            open_.back().array.push_back(std::move(value));
        }
        return true;
    }

    bool open(bool isObject) {
        // Counts the containers open at this moment, not their total: 512 nested arrays pass, and
        // opening the 513th ends the parse.
        if (static_cast<int>(open_.size()) >= maxNestingDepth) {
            return false;
        }
        open_.push_back(Container{isObject, {}, {}, {}});
        return true;
    }

    bool close() {
        // The container must leave the stack before add runs, so that add sees its parent on top
        // and stores it there under the parent's waiting key.
        Container done = std::move(open_.back());
        open_.pop_back();
        return add(done.isObject ? Value(std::move(done.object)) : Value(std::move(done.array)));
    }
};

} // namespace

bool read(std::istream& in, Value& value) {
    TreeBuilder builder;
    // Not strict: one value is read and whatever follows it is left alone.
    const bool ok = nlohmann::json::sax_parse(in, &builder, nlohmann::json::input_format_t::json, false);
    value = ok ? std::move(builder.root) : Value();
    return ok;
}

} // namespace Json
