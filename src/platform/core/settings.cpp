#include "platform/core/settings.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/app/app_services.hpp"
#include "platform/base/input_file.hpp"

namespace pk {
namespace {

using Json = nlohmann::ordered_json;

// "a number (20)", "text ("abc")": what a wrong value is, shown short enough for one error line.
std::string describe(const Json& v) {
    std::string shown = v.dump();
    if (shown.size() > 60)
        shown = shown.substr(0, 57) + "...";
    const char* kind = "a value";
    switch (v.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        kind = "a boolean";
        break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        kind = "a number";
        break;
    case Json::value_t::string:
        kind = "text";
        break;
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        break;
    }
    return std::string(kind) + " (" + shown + ")";
}

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; the rest is what a person needs.
std::string plain_parse_message(const std::string& what) {
    if (!what.empty() && what[0] == '[') {
        auto close = what.find("] ");
        if (close != std::string::npos)
            return what.substr(close + 2);
    }
    return what;
}

void collect_leaves(const Json& v, const std::string& prefix, std::vector<std::string>& out) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        if (it->is_object() && !it->empty())
            collect_leaves(*it, key, out);
        else
            out.push_back(std::move(key));
    }
}

}  // namespace

Settings::Settings(std::unique_ptr<Json> doc, std::string source)
    : doc_(std::move(doc)), source_(std::move(source)) {}

Settings::Settings(const Settings& o) : doc_(std::make_unique<Json>(*o.doc_)), source_(o.source_) {}
Settings& Settings::operator=(const Settings& o) {
    if (this != &o) {
        doc_ = std::make_unique<Json>(*o.doc_);
        source_ = o.source_;
    }
    return *this;
}
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;
Settings::~Settings() = default;

Settings Settings::load(const std::filesystem::path& path) {
    std::string text;
    if (const auto why = read_input_file(path, text))
        throw SettingsError("cannot read settings file " + path.string() + ": it " + *why);
    return from_text(text, path.string());
}

Settings Settings::from_text(std::string_view text, std::string source) {
    if (const auto deep = json_depth_problem(text))
        throw SettingsError(source + ": " + *deep);
    auto doc = std::make_unique<Json>();
    try {
        *doc = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // parse_error, and out_of_range for a number too large
        throw SettingsError(source + ": not valid JSON: " + plain_parse_message(e.what()));
    }
    if (!doc->is_object())
        throw SettingsError(source + ": the settings must be one JSON object, found " + describe(*doc));
    return Settings(std::move(doc), std::move(source));
}

const Json* Settings::find(std::string_view key) const {
    const Json* at = doc_.get();
    size_t begin = 0;
    while (true) {
        size_t dot = key.find('.', begin);
        std::string part(
            key.substr(begin, dot == std::string_view::npos ? std::string_view::npos : dot - begin));
        if (!at->is_object())
            return nullptr;
        auto it = at->find(part);
        if (it == at->end())
            return nullptr;
        at = &*it;
        if (dot == std::string_view::npos)
            return at;
        begin = dot + 1;
    }
}

const Json& Settings::require(std::string_view key) const {
    if (const Json* v = find(key))
        return *v;
    fail(key, "is missing");
}

void Settings::fail(std::string_view key, std::string_view what) const {
    throw SettingsError(source_ + ": setting \"" + std::string(key) + "\" " + std::string(what));
}

void Settings::wrong_type(std::string_view key, const Json& v, std::string_view wanted) const {
    fail(key, "must be " + std::string(wanted) + ", found " + describe(v));
}

bool Settings::has(std::string_view key) const {
    return find(key) != nullptr;
}

std::string Settings::get_string(std::string_view key) const {
    const Json& v = require(key);
    if (!v.is_string())
        wrong_type(key, v, "text");
    return v.get<std::string>();
}

bool Settings::get_bool(std::string_view key) const {
    const Json& v = require(key);
    if (!v.is_boolean())
        wrong_type(key, v, "true or false");
    return v.get<bool>();
}

double Settings::get_double(std::string_view key) const {
    const Json& v = require(key);
    if (!v.is_number())
        wrong_type(key, v, "a number");
    return v.get<double>();
}

int Settings::get_int(std::string_view key) const {
    const Json& v = require(key);
    if (!v.is_number())
        wrong_type(key, v, "a whole number");
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::floor(d) != d)
            wrong_type(key, v, "a whole number");
    }
    const double d = v.get<double>();
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        fail(key, "is out of range: " + v.dump());
    return static_cast<int>(d);
}

std::string Settings::get_url(std::string_view key) const {
    const Json& v = require(key);
    if (!v.is_string())
        wrong_type(key, v, "an http or https address");
    std::string url = v.get<std::string>();
    if (!is_web_address(url))
        wrong_type(key, v, "an http or https address");
    return url;
}

double Settings::get_double_in(std::string_view key, double min, double max) const {
    const double d = get_double(key);
    if (!(d >= min && d <= max)) {
        std::ostringstream what;
        what << "must be ";
        if (max == std::numeric_limits<double>::infinity())
            what << "at least " << min;
        else
            what << "between " << min << " and " << max;
        what << ", found " << require(key).dump();
        fail(key, what.str());
    }
    return d;
}

std::vector<std::string> Settings::keys() const {
    std::vector<std::string> out;
    collect_leaves(*doc_, "", out);
    return out;
}

std::vector<std::string> Settings::unknown_keys(const std::vector<std::string>& known) const {
    std::unordered_set<std::string> set(known.begin(), known.end());
    std::vector<std::string> out;
    for (auto& k : keys())
        if (!set.count(k))
            out.push_back(k);
    return out;
}

}  // namespace pk
