// A stack of wooden planks in front of a planked gate, tagged "Plank" for the
// bow. Each arrow breaks one plank, in list order; when the last goes, the
// gate's texts appear and it takes its value colour. Arrows after the last
// plank are only absorbed.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace Arvelle::core {

class WoodsPlankController : public engine::Behaviour {
    ARVELLE_TYPE(WoodsPlankController, engine::Behaviour)

public:
    // Shows `count` planks (at most the list's size): the last ones of the
    // list, which are the ones GetPlank and the hits take in order.
    void SetCount(int32_t count);
    // The plank the next arrow will break; the bow aims there. Null for an
    // empty list.
    engine::SceneObject* GetPlank() const;

    // Authored.
    std::vector<engine::Ref<engine::SceneObject>> planklist;
    engine::Ref<engine::Template> woodPartical;
    engine::Ref<engine::AudioClip> _ArrowHit;

    // Planks still standing.
    int32_t _woodCount = 0;

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<engine::AudioSource> _arrowThrowSound;
};

}  // namespace Arvelle::core
