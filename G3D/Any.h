#pragma once

#include "G3D/ParseError.h"

#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace G3D {

class Any;
struct AnyEntry;

// The entries of a table value. Iterates in the order in which the keys first appeared; a key
// set again keeps its place and takes the new value. Placeholders (see Any::operator[]) are not
// entries: they are skipped by iteration, size() and lookups.
class AnyTable {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = AnyEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = const AnyEntry*;
        using reference = const AnyEntry&;

        const_iterator() = default;
        reference operator*() const { return *m_at; }
        pointer operator->() const { return &*m_at; }
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

    private:
        friend class AnyTable;
        using Base = std::list<AnyEntry>::const_iterator;
        const_iterator(Base at, Base end);
        void skipPlaceholders();
        Base m_at;
        Base m_end;
    };

    AnyTable();
    AnyTable(const AnyTable& other);
    AnyTable(AnyTable&& other) noexcept;
    AnyTable& operator=(const AnyTable& other);
    AnyTable& operator=(AnyTable&& other) noexcept;
    ~AnyTable();

    const_iterator begin() const;
    const_iterator end() const;
    void swap(AnyTable& other) noexcept;

    // Number of entries (placeholders not counted).
    int size() const;
    bool containsKey(const std::string& key) const;
    // The value of `key`, or nullptr when there is no such entry.
    const Any* find(const std::string& key) const;
    Any* find(const std::string& key);

private:
    friend class Any;
    friend class AnyParser;
    // The slot of `key`, created as a placeholder when absent; references stay valid while the
    // table lives, whatever is inserted later.
    Any& slot(const std::string& key, bool& created);
    void rebuildIndex();

    std::list<AnyEntry> m_entries;
    std::unordered_map<std::string, AnyEntry*> m_index;
};

// A value of the kit's text format: nothing, a boolean, a number, a string, an array of values
// or a table from names to values. Arrays and tables may carry a name ("AABox", "Vector3::zero",
// "inscreen"), written before their opening bracket.
//
// Every typed read checks the type and fails with a ParseError that carries the value's position
// in its text; the message starts with "Parse error while reading the contents of " + name + ": "
// ("Parse error: " for a value without a name) and continues with the reason, for example
// "Must have type TABLE".
class Any {
public:
    enum Type { NONE, BOOLEAN, NUMBER, STRING, ARRAY, TABLE };

    // Where a value was read; line and character are 1-based, 0 for a value not read from text.
    struct Source {
        // The name of the text the value was read from, one copy shared by all its values; null for
        // a value not read from a named text.
        std::shared_ptr<const std::string> file;
        int line = 0;
        int character = 0;

        // *file, or "" without one.
        const std::string& filename() const;
    };

    // The largest file that load() and #include read: 16 MB (16 × 2^20 bytes). Problem files are
    // a few kilobytes; the cap keeps a wrong file from taking the machine's memory.
    static constexpr std::size_t kMaxFileBytes = std::size_t(16) << 20;

    // A table key that is absent: "Key "k" not found in operator[] lookup."
    class KeyNotFound : public ParseError {
    public:
        std::string key;
        KeyNotFound() = default;
        KeyNotFound(const Source& source, const std::string& missingKey);
        // For readers that report a missing key without naming it.
        KeyNotFound(const Source& source, const std::string& missingKey, const std::string& msg);
    };

    // An array index outside [0, size): "Index out of bounds: index = i, array size = n"
    class IndexOutOfBounds : public ParseError {
    public:
        int index = 0;
        int size = 0;
        IndexOutOfBounds() = default;
        IndexOutOfBounds(const Source& source, int badIndex, int arraySize);
    };

    // NONE.
    Any();
    Any(const Any& other);
    Any(Any&& other) noexcept;
    Any& operator=(const Any& other);
    Any& operator=(Any&& other) noexcept;
    ~Any();
    explicit Any(bool b);
    explicit Any(int x);
    explicit Any(double x);
    explicit Any(const std::string& s);
    explicit Any(const char* s);
    // An empty ARRAY or TABLE with the given name; another type gets its zero value.
    Any(Type t, const std::string& name);

    // Replaces this value by the one written in `text`. `filename` names the text in messages
    // and is the folder against which #include resolves (the working directory when empty).
    // Throws ParseError on malformed text.
    void parse(const std::string& text, const std::string& filename = "");
    // Replaces this value by the one in the file `filename` (resolved against the working
    // directory). Throws ParseError for a missing or unreadable file, a file (or included file)
    // larger than kMaxFileBytes, and malformed text.
    void load(const std::string& filename);
    // Text that parse() reads back into an equal value.
    std::string unparse() const;

    // Type name as messages write it: "NONE", "BOOLEAN", "NUMBER", "STRING", "ARRAY", "TABLE".
    static const char* toString(Type t);

    Type type() const;
    const Source& source() const;
    // Comments written right before the value, without their delimiters.
    const std::string& comment() const;

    // The name of an ARRAY or TABLE ("" when it has none); fails on another type.
    const std::string& name() const;
    // Whether name() equals `s`, ignoring letter case; fails on a type other than ARRAY or TABLE.
    bool nameEquals(const std::string& s) const;
    void setName(const std::string& n);

    // Typed reads: fail with "Must have type ..." on another type.
    bool boolean() const;
    double number() const;
    const std::string& string() const;
    const std::vector<Any>& array() const;
    const AnyTable& table() const;
    // Entries of an ARRAY or TABLE.
    int size() const;

    // Array element; fails on a non-array and with IndexOutOfBounds outside [0, size).
    const Any& operator[](int i) const;
    Any& operator[](int i);
    // Table entry; fails on a non-table and with KeyNotFound for an absent key.
    const Any& operator[](const std::string& key) const;
    // Table entry; an absent key gets a placeholder that can be assigned to and that fails
    // with KeyNotFound when it is read.
    Any& operator[](const std::string& key);
    // The entry of `key`, or `defaultValue` when absent; fails on a non-table. A default
    // without a position of its own takes the table's position, so that a failing read of it
    // points into the text.
    Any get(const std::string& key, const Any& defaultValue) const;
    bool containsKey(const std::string& key) const;

    // Appends to an ARRAY.
    void append(const Any& value);
    // Sets an entry of a TABLE.
    void set(const std::string& key, const Any& value);

    // Checks used by value readers; each fails with the prefixed message.
    void verify(bool condition, const std::string& reason) const;
    void verifyType(Type t) const;
    void verifyType(Type t1, Type t2) const;
    // "Name must be " + n (exact comparison).
    void verifyName(const std::string& n) const;
    // "Name must be " + n1 + " or " + n2.
    void verifyName(const std::string& n1, const std::string& n2) const;
    // "Size must be " + n.
    void verifySize(int n) const;

    // A ParseError at this value's position with the prefixed message.
    ParseError error(const std::string& reason) const;

    // Same type, name and contents (positions and comments aside); NaN equals NaN.
    bool operator==(const Any& other) const;
    bool operator!=(const Any& other) const { return !(*this == other); }

private:
    friend class AnyTable;
    friend class AnyParser;

    // What most values lack (numbers make up most of a large file): their strings, a container's
    // entries, a comment, a placeholder's key. A value without any of them has no body.
    struct Body;

    void checkReadable() const;
    void swapWith(Any& other) noexcept;
    void unparseTo(std::string& out, int indent) const;
    // The body, or an empty one (shared, never written) for a value without.
    const Body& body() const;
    // The body, made when the value has none yet.
    Body& ownBody();
    void setComment(const std::string& comment);

    Type m_type = NONE;
    bool m_boolean = false;
    // A placeholder left by operator[] for an absent key: every read fails with KeyNotFound.
    bool m_placeholder = false;
    double m_number = 0.0;
    Source m_source;
    std::unique_ptr<Body> m_body;
};

struct AnyEntry {
    std::string key;
    Any value;
};

} // namespace G3D
