#pragma once
// Pictures made at run time (a downloaded icon, a house advert's art) as RGBA pixels, by id, for
// raw images to show. Adding is safe from any thread (a network callback may make one); the
// window uploads each picture once when a raw image first shows it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace village {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, rows top to bottom
};

class TextureStore {
  public:
    static TextureStore& shared();

    // Answers the new picture's id (never 0), or 0 when the pixels do not match the size.
    int add(Picture picture);
    // Null for 0 or an unknown id.
    std::shared_ptr<const Picture> find(int id) const;
    void remove(int id);

  private:
    mutable std::mutex mutex_;
    std::unordered_map<int, std::shared_ptr<const Picture>> pictures_;
    int next_ = 1;
};

}  // namespace village
