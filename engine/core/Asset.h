// A configuration asset or other loaded resource. Assets are loaded once per
// resource path and shared for the whole process; OnLoaded runs once, when the
// asset is first loaded (the asset "becoming active").
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace engine {

struct TypeInfo;

class Asset : public Object {
public:
    const std::string& GetPath() const { return path_; }
    const std::string& GetName() const { return name_; }
    virtual const TypeInfo* GetTypeInfo() const { return nullptr; }
    virtual const TypeInfo* RegisteredType() const { return nullptr; }
    // An asset whose run-time state must outlive the scenes that use it (a
    // save record) is never dropped by Resources::UnloadUnusedAssets.
    virtual bool KeepLoaded() const { return false; }

protected:
    friend class Resources;
    virtual void OnLoaded() {}

private:
    std::string path_;
    std::string name_;
};

}  // namespace engine
