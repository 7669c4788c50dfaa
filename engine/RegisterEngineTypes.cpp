/*
 * Announces the engine's component and asset classes to the type registry in a single call,
 * grouped by area. It holds no state beyond a flag that lets the body run once per process. A
 * class added to the engine needs an entry in one of these lists as well as its include, because
 * nothing here discovers types by itself.
 */
#include "engine/RegisterEngineTypes.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Environment.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeMaterial.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/Texture.h"
#include "engine/ui/WorldText.h"

namespace engine {

void RegisterEngineTypes() {
    // The flag is a plain bool without a lock, so the first call has to finish before another
    // thread makes one.
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call made while they are still running returns at once
    // instead of starting them again.
    done = true;

    // Scene objects
    RegisterTypes<Transform, RectTransform>();
    // Cameras
    RegisterTypes<Camera, CameraRig, CameraBrain>();
    // Physics
    RegisterTypes<Collider, BoxCollider, SphereCollider, CapsuleCollider, Rigidbody>();
    // Rendering, animation, rope, audio
    RegisterTypes<MeshRenderer, Material, ParticleSystem, Animator, AnimatorController, Rope,
                  RopeMaterial, Environment, BlobShadow>();
    // AudioClip is an asset rather than a component; both kinds go through the same call.
    RegisterTypes<AudioSource, AudioListener, AudioClip>();
    // UI
    RegisterTypes<Canvas, CanvasScaler, CanvasGroup, Graphic, Image, RichText, Button, ScrollRect,
                  Font, Sprite, SpriteSheet, Texture, WorldText>();
}

}  // namespace engine
