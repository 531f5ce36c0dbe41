#pragma once
// Scenes by build number (0 start, 1 main menu, 2 campaign, 3 duel, 4 lobby, 5 the match "mul")
// and the loads between them. A load replaces the scene at the end of a frame; a background load
// reports progress over a few frames first (0 … 0.9 while it prepares, then done).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace village {

class Scene;

struct LoadOperation {
    float progress = 0;  // 0 … 0.9 while loading; 1 once done
    bool isDone = false;
    bool failed = false;  // no such scene: it never becomes done
};

class SceneLoader {
  public:
    using Builder = std::function<void(Scene&)>;

    // Registering a build number again replaces that scene.
    void add(int buildIndex, std::string name, Builder build);
    bool has(int buildIndex) const { return find(buildIndex) != nullptr; }
    int indexOf(std::string_view name) const;  // -1 when unknown
    std::string nameOf(int buildIndex) const;

    // At the end of this frame. An unknown scene changes nothing: it is logged as an error and
    // kept in failure() for whoever runs the game to report.
    void load(int buildIndex);
    void load(std::string_view name);
    std::shared_ptr<LoadOperation> loadAsync(int buildIndex);
    bool loading() const { return pending_ >= 0; }
    // The last load that could not start, or empty.
    const std::string& failure() const { return failure_; }

  private:
    friend class Engine;
    struct Entry {
        int buildIndex;
        std::string name;
        Builder build;
    };
    const Entry* find(int buildIndex) const;
    void fail(std::string why);

    std::vector<Entry> entries_;
    int pending_ = -1;
    std::shared_ptr<LoadOperation> operation_;  // null for a load at once
    std::string failure_;
};

}  // namespace village
