// Base of every save record: a configuration asset whose fields marked with
// RuntimeData survive restarts in one JSON file per record, at the persistent
// data folder + "/LoomSave/" + savePath + ".json". The asset's authored values
// are the defaults; the record loads itself from its file when the asset first
// becomes active and rewrites the whole file whenever its owner calls Save.
// The save folder is created by the application's start-up, never here.
// A file that cannot be loaded (unreadable, not JSON, a member that does not
// fit its field) is moved aside to "<file>.corrupt-<n>" at once, with one
// warning, and the record keeps its authored values.
#pragma once

#include <string>

#include "engine/base/DataError.h"
#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"
#include "framework/utility/RuntimeData.h"

namespace Loomkit {

class AutoSaveS : public engine::Asset {
    ARVELLE_TYPE(AutoSaveS, engine::Asset)

public:
    bool isLoaded = false;
    bool autoLoad = true;
    std::string savePath;

    virtual std::string fullSavePath() const;
    // The file of older versions, read only when the full path yields nothing
    // and deleted after every successful save.
    std::string legacySavePath() const;

    virtual void Save();
    virtual void Load();
    virtual void OpenSaveFile();
    virtual void ClearSave();

    // The record holds the player's unsaved progress; reading it again from
    // its file would lose it.
    bool KeepLoaded() const override { return true; }

protected:
    // The asset becoming active is its first load in this run.
    void OnLoaded() override { OnEnable(); }

    virtual void OnEnable();
    virtual void OnDisable();
    // Authoring-time check of the record's settings.
    virtual void OnValidate();

private:
    // The record's marked fields as the JSON object that Save writes.
    engine::Json SavedFields();
    // Throw DataError naming the file and the member; on failure every field
    // keeps its value from before the load.
    void ApplySavedFields(const engine::Json& members, const std::string& file);
    void ApplySavedField(const engine::FieldInfo& field, const engine::Json& members,
                         const std::string& file);
    // Moves a file that cannot be loaded to "<file>.corrupt-<n>", so no later
    // Save overwrites what may still be the player's progress.
    void SetAside(const std::string& file, const engine::DataError& why);
};

}  // namespace Loomkit
