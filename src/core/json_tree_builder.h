#pragma once

#include "core/json.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace json {

// Builds the tree from the reader's events as parse() does, so a reader of its own can hand it
// the part it keeps whole.
//
// Each open container is built in a frame of its own and moved into its parent once it closes,
// so no value is ever copied: the ordered object's members (pairs with a const key) cannot be
// moved, and a list of them that grows copies each member with everything beneath it. An
// object's members are gathered in a list that can move and become the object when it closes.
// The keys of a large object are found through an index: looking each new key up among all
// those before it would make an answer of one object keyed by id (a firm's members) cost the
// square of its size. Nesting deeper than kMaxDepth raises DataError.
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
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override;
    // Raises DataError.
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override;

private:
    static constexpr std::size_t kIndexFrom = 32;

    struct Open {
        bool isObject = false;
        Json::array_t elements;
        std::vector<std::pair<std::string, Json>> members;
        // Where the value of the key just read goes.
        std::size_t member = 0;
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
    };

    bool place(Json&& value);
    bool open(bool isObject);
    bool close();

    Json m_root;
    std::vector<Open> m_open;
};

} // namespace json
