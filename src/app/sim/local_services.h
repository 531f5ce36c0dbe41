#pragma once
// The outside services of this build, made and installed for one engine: the game-services store
// in the profile's settings database, adverts, the review flow, links and downloads. In a window
// they show their own screens and open a real browser; headless, adverts and reviews end at once
// and links are only recorded.

#include <memory>
#include <string>

namespace village {

class Engine;

class LocalServices {
  public:
    struct Options {
        bool windowed = false;
        std::string configFile;  // the deployment settings; empty: data/deployment.json
    };
    LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    // False with the reason when the settings file named with --config cannot be used, or the
    // game-services store cannot be opened. A damaged default file is logged and left empty.
    bool install(Engine& engine, const Options& options, std::string* error);
    // Writes what the game-services store still holds and takes every service away. The engine
    // it was installed in must be gone first: its frames call the store.
    ~LocalServices();

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace village
