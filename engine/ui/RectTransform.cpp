#include "engine/ui/RectTransform.h"

#include "engine/core/Fields.h"

namespace engine {

namespace {
TypeInfo MakeRectTransformType() {
    TypeInfo t;
    t.name = "RectTransform";
    t.kind = TypeInfo::Kind::Component;
    t.type = typeid(RectTransform);
    t.base = Transform().GetTypeInfo();
    t.createComponent = [] { return std::unique_ptr<Component>(new RectTransform()); };
    Fields<RectTransform> f(t);
    f("anchorMin", &RectTransform::anchorMin)("anchorMax", &RectTransform::anchorMax)("pivot", &RectTransform::pivot)(
        "anchoredPosition", &RectTransform::anchoredPosition)("sizeDelta", &RectTransform::sizeDelta);
    return t;
}
}  // namespace

const TypeInfo* RectTransform::GetTypeInfo() const {
    static const TypeInfo info = MakeRectTransformType();
    static const detail::TypeRegistrar registrar{info};
    return &info;
}

namespace {
const bool rectTransformRegistered = [] { return RectTransform().GetTypeInfo() != nullptr; }();
}  // namespace

}  // namespace engine
