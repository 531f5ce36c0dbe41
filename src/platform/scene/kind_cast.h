#pragma once
// `kindCast<T>(b)`: the behaviour as a T, or null; what dynamic_cast<T*> answers, but quicker.
// A dynamic_cast that fails compares class names as strings at every class it passes, and a
// figure's look-ups for its parts ask about the same few classes many times a frame. So the
// answer is worked out once per class of behaviour met (per kind asked for and per thread) and
// only looked up after that.

#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace village {

class Behaviour;

namespace kind_cast_detail {

// The classes of behaviour met so far for one kind, with whether each is one. It is small and
// plain, so every thread has its own at no cost; a class met once it is full is asked of
// dynamic_cast every time.
struct Answers {
    static constexpr std::size_t kSize = 48;
    const std::type_info* type[kSize];
    bool is[kSize];
    std::size_t count;
};

}  // namespace kind_cast_detail

template <class T, class B>
T* kindCast(B* b) {
    static_assert(std::is_base_of_v<Behaviour, B>);
    if (!b) return nullptr;
    using Plain = std::remove_cv_t<T>;
    if constexpr (!std::is_base_of_v<Behaviour, Plain>) {
        return dynamic_cast<T*>(b);  // an interface beside Behaviour: the cast finds it
    } else if constexpr (std::is_base_of_v<Plain, std::remove_cv_t<B>>) {
        return b;  // every B is a T
    } else {
        static thread_local kind_cast_detail::Answers answers;  // zero-filled: nothing met yet
        const std::type_info* type = &typeid(*b);
        for (std::size_t i = 0; i < answers.count; ++i) {
            if (answers.type[i] == type) return answers.is[i] ? static_cast<T*>(b) : nullptr;
        }
        T* t = dynamic_cast<T*>(b);
        if (answers.count < kind_cast_detail::Answers::kSize) {
            answers.type[answers.count] = type;
            answers.is[answers.count] = t != nullptr;
            ++answers.count;
        }
        return t;
    }
}

}  // namespace village
