#pragma once
// Every behaviour lists its fields once, by name, in `visit(Fields&)`. The same list copies and
// remaps templates, dumps state for tests and `village-sim --dump`, and cannot forget a field.

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/vec2.h"
#include "platform/scene/object.h"

namespace village {

class Fields {
public:
    virtual ~Fields() = default;

    virtual void field(std::string_view name, int& v) = 0;
    virtual void field(std::string_view name, float& v) = 0;
    virtual void field(std::string_view name, bool& v) = 0;
    virtual void field(std::string_view name, std::string& v) = 0;
    virtual void field(std::string_view name, Vec2& v) = 0;
    virtual void field(std::string_view name, Color& v) = 0;
    virtual void field(std::string_view name, RefBase& v) = 0;
    // Lists call beginList, then each element with an empty name, then endList.
    virtual void beginList(std::string_view name, std::size_t size) = 0;
    virtual void endList() = 0;

    void operator()(std::string_view name, int& v) { field(name, v); }
    void operator()(std::string_view name, float& v) { field(name, v); }
    void operator()(std::string_view name, bool& v) { field(name, v); }
    void operator()(std::string_view name, std::string& v) { field(name, v); }
    void operator()(std::string_view name, Vec2& v) { field(name, v); }
    void operator()(std::string_view name, Color& v) { field(name, v); }
    template <class T>
    void operator()(std::string_view name, Ref<T>& v) { field(name, static_cast<RefBase&>(v)); }

    template <class E>
        requires std::is_enum_v<E>
    void operator()(std::string_view name, E& v) {
        int i = static_cast<int>(v);
        field(name, i);
        v = static_cast<E>(i);
    }

    template <class T>
    void operator()(std::string_view name, std::vector<T>& list) {
        beginList(name, list.size());
        for (auto& item : list) elem(item);
        endList();
    }

    template <class T, std::size_t N>
    void operator()(std::string_view name, std::array<T, N>& list) {
        beginList(name, N);
        for (auto& item : list) elem(item);
        endList();
    }

private:
    // vector<bool> hands out proxies; visit a copy and write it back.
    void elem(std::vector<bool>::reference item) {
        bool b = item;
        field({}, b);
        item = b;
    }
    template <class T>
    void elem(T& item) { (*this)({}, item); }
};

// A visitor that ignores what it is not interested in; subclasses override the kinds they need.
class FieldsIgnoring : public Fields {
public:
    void field(std::string_view, int&) override {}
    void field(std::string_view, float&) override {}
    void field(std::string_view, bool&) override {}
    void field(std::string_view, std::string&) override {}
    void field(std::string_view, Vec2&) override {}
    void field(std::string_view, Color&) override {}
    void field(std::string_view, RefBase&) override {}
    void beginList(std::string_view, std::size_t) override {}
    void endList() override {}
};

}  // namespace village
