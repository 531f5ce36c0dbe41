/*
 * Keeps run-time pictures in a map under a mutex, handing out rising ids that start at 1, so 0 can
 * mean failure.
 */
#include "platform/ui/texture_store.h"

namespace village {

TextureStore& TextureStore::shared() {
    static TextureStore store;
    return store;
}

int TextureStore::add(Picture picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
        return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    const int id = next_++;
    // Shared ownership keeps a picture alive for whoever got it from find, even after remove drops
    // the entry.
    pictures_[id] = std::make_shared<const Picture>(std::move(picture));
    return id;
}

std::shared_ptr<const Picture> TextureStore::find(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = pictures_.find(id);
    return it == pictures_.end() ? nullptr : it->second;
}

void TextureStore::remove(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    pictures_.erase(id);
}

}  // namespace village
