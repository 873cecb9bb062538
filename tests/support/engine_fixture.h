#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/stored_settings.h"
#include "support/temp_dir.h"

namespace test {

/// A fresh engine for each test, with a fixed 1/60 s frame, an empty log capture and a
/// store in a temporary data folder.
class EngineTest : public testing::Test {
protected:
    static constexpr double frame_time = 1.0 / 60.0;

    void SetUp() override {
        engine::Log::clear_capture();
        m_engine = std::make_unique<engine::Engine>();
        engine::StoredSettings::open(m_data.path());
    }
    void TearDown() override {
        m_engine.reset();
        engine::StoredSettings::close();
    }

    engine::Engine& engine() { return *m_engine; }
    engine::Scene& scene() { return m_engine->scene(); }
    void frames(int n, double dt = frame_time) {
        for (int i = 0; i < n; ++i) m_engine->frame(dt);
    }
    const TempDir& data_dir() const { return m_data; }

private:
    TempDir m_data;
    std::unique_ptr<engine::Engine> m_engine;
};

} // namespace test
