// Every test starts from a fresh window system and must leave nothing behind.
#pragma once

#include "W32TestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class W32Fixture : public ::testing::Test
{
protected:
    // Reset at the start clears whatever an earlier test left; its list is not checked here.
    void SetUp() override { w32test::Reset(); }
    void TearDown() override
    {
        // Reset both lists and clears what the test left, so a leak fails only that test and the
        // next one starts clean.
        const std::vector<std::string> leftovers = w32test::Reset();
        EXPECT_TRUE(leftovers.empty()) << ::testing::PrintToString(leftovers);
    }
};

// A window class whose procedure records what it receives and answers from a hook.
struct Recorder
{
    struct Message
    {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    static std::vector<Message>& Log()
    {
        // One log shared by every Recorder window of every test; tests clear it before the part
        // they measure.
        static std::vector<Message> log;
        return log;
    }
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        Log().push_back({window, message, wParam, lParam});
        if (message == WM_CREATE)
        {
            // For WM_CREATE, lParam points to the CREATESTRUCTA, whose create parameters and
            // parent are kept for tests to check.
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            lastCreateParams = create->lpCreateParams;
            lastCreateParent = create->hwndParent;
        }
        // When validatesPaint is false, WM_PAINT returns without BeginPaint, so the region stays
        // invalid; tests use this to provoke an unvalidated paint.
        if (message == WM_PAINT && validatesPaint)
        {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        if (message == WM_PAINT)
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static std::vector<UINT> Messages(HWND window)
    {
        std::vector<UINT> found;
        for (const Message& m : Log())
        {
            if (m.window == window)
                found.push_back(m.message);
        }
        return found;
    }
    static inline bool validatesPaint = true;
    static inline void* lastCreateParams = nullptr;
    static inline HWND lastCreateParent = nullptr;
};

inline ATOM RegisterRecorder(const char* name, UINT style = 0, HINSTANCE instance = nullptr)
{
    // Clearing the log and restoring validatesPaint here keeps one test's settings from carrying
    // into the next. The return is 0 when the class already exists for that module.
    Recorder::Log().clear();
    Recorder::validatesPaint = true;
    WNDCLASSA windowClass{};
    windowClass.style = style;
    windowClass.lpfnWndProc = Recorder::Proc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass);
}
