/*
 * Collects what Bullet draws into one list of coloured lines. Nothing here empties the list, so
 * whoever starts a drawing pass must clear it first.
 */
#pragma once

// Turns Bullet's debug drawing into plain line lists the renderer can draw when it likes.

#include <LinearMath/btIDebugDraw.h>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/world_records.h"

namespace engine::physics_detail {

class DebugDrawer : public btIDebugDraw {
public:
    std::vector<DebugLine> lines;

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        lines.push_back({to_glm(from), to_glm(to), to_glm(color)});
    }
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar, int,
                          const btVector3& color) override {
        lines.push_back({to_glm(point), to_glm(point + normal * btScalar(0.25)), to_glm(color)});
    }
    void reportErrorWarning(const char* text) override { Log::warn(std::string("physics: ") + text); }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { m_mode = mode; }
    int getDebugMode() const override { return m_mode; }

private:
    // Bullet asks for this mode to decide what to draw: shape outlines and contact points by
    // default.
    int m_mode = DBG_DrawWireframe | DBG_DrawContactPoints;
};

} // namespace engine::physics_detail
