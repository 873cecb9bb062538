#pragma once

// What the game uses of the Vendra ad network's SDK. Placements are prepared by the SDK
// after it is initialised; its listener's notifications arrive on the main thread, on a
// frame after the call that caused them.

#include <map>
#include <memory>
#include <string>

#include "engine/core/object.h"

namespace game::ads::vendra {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
/// "Failed", "Skipped" or "Finished".
const char* to_string(ShowResult result);

enum class BannerPosition { TopLeft = 0, TopCenter = 1, TopRight = 2, BottomLeft = 3, BottomCenter = 4, BottomRight = 5, Center = 6 };
const char* to_string(BannerPosition position);

/// The SDK's listener interface.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void OnVendraAdsReady(const std::string& placement) = 0;
    virtual void OnVendraAdsDidError(const std::string& message) = 0;
    virtual void OnVendraAdsDidStart(const std::string& placement) = 0;
    virtual void OnVendraAdsDidFinish(const std::string& placement, ShowResult result) = 0;
};

/// A record of metadata handed to the SDK ("gdpr": {"consent": "true"}).
struct MetaData {
    std::string category;
    std::map<std::string, std::string> values;
    void Set(const std::string& key, const std::string& value) { values[key] = value; }
};

class Sdk {
public:
    virtual ~Sdk() = default;
    /// `owner` is the object the listener lives on: the SDK stops calling it once that is gone.
    virtual void AddListener(Listener* listener, engine::ObjectId owner) = 0;
    virtual void Initialize(const std::string& game_id, bool test_mode) = 0;
    virtual bool IsReady(const std::string& placement) const = 0;
    virtual void Show(const std::string& placement) = 0;
    virtual void SetMetaData(const MetaData& data) = 0;

    virtual void Banner_SetPosition(BannerPosition position) = 0;
    virtual void Banner_Show(const std::string& placement) = 0;
    /// Hides the banner; with `destroy` it is also unloaded.
    virtual void Banner_Hide(bool destroy) = 0;
    virtual bool Banner_isLoaded() const = 0;
};

Sdk& sdk();
void set_sdk(std::unique_ptr<Sdk> sdk);

} // namespace game::ads::vendra
