// Materials and mesh objects for the 3D scenes.
#include "content/kit_mesh.h"

namespace content::kit {

std::shared_ptr<gp::Material> material(gp::Color color, std::optional<gp::Color> glow) {
    auto m = std::make_shared<gp::Material>(color);
    if (glow) m->setColor("_EmissionColor", *glow);
    return m;
}

gp::GameObject* meshObject(const MeshObjectDef& def) {
    gp::GameObject* o = gp::createObject(def.name, def.parent);
    // A default pose is left as the new object has it.
    if (def.position != gp::vec3(0)) o->transform().setLocalPosition(def.position);
    if (def.euler != gp::vec3(0)) o->transform().setLocalEulerAngles(def.euler);
    if (def.scale != gp::vec3(1)) o->transform().setLocalScale(def.scale);
    o->addComponent<gp::MeshFilter>()->mesh = def.mesh;
    o->addComponent<gp::MeshRenderer>()->sharedMaterial = def.material;
    return o;
}

}  // namespace content::kit
