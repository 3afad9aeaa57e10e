#pragma once

#include "core/json.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace json {

// Builds the tree from the reader's events as parse() does, so a reader of its own can hand it
// the part it keeps whole. It finds the keys of a large object through an index: the ordered
// object looks each new key up among all those before it, which makes an answer of one object
// keyed by id (a firm's members) cost the square of its size.
class TreeBuilder : public nlohmann::json_sax<Json> {
public:
    TreeBuilder();
    ~TreeBuilder() override;

    Json take() { return std::move(m_root); }

    bool null() override { return place(nullptr); }
    bool boolean(bool value) override { return place(value); }
    bool number_integer(number_integer_t value) override { return place(value); }
    bool number_unsigned(number_unsigned_t value) override { return place(value); }
    bool number_float(number_float_t value, const string_t&) override { return place(value); }
    bool string(string_t& value) override { return place(std::move(value)); }
    bool binary(binary_t& value) override { return place(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override;
    // Raises DataError.
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override;

private:
    static constexpr std::size_t kIndexFrom = 32;

    struct Open {
        Json* value;
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
    };

    // Where the next value goes: the top, the open array's end, or the member just named.
    Json* slot(Json&& value);
    bool place(Json&& value);
    bool open(Json&& container);
    bool close();

    Json m_root;
    std::vector<Open> m_open;
    Json* m_member = nullptr;
};

} // namespace json
