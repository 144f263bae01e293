// Drawing: rectangles, icons, system metrics and the paint device context over QPainter.
#pragma once

#include <memory>

#include "afx/messages.h"

class QPainter;
class QWidget;
class QIcon;
class QImage;

struct CPoint {
    int x = 0;
    int y = 0;
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// An icon resource loaded once: its 32 x 32 and 16 x 16 images. Lives until the program ends.
struct IconHandle;
using HICON = const IconHandle*;

// The icon of resource `id`, or nullptr when the program has none under that number.
HICON LoadIconResource(UINT id);
const QImage& IconImage(HICON icon, bool large);
QIcon IconToQIcon(HICON big, HICON small);

inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
int GetSystemMetrics(int index);

class CDC;
using HDC = CDC*;

class CDC {
public:
    explicit CDC(QPainter& painter) : m_painter(&painter) {}
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() { return this; }
    BOOL DrawIcon(int x, int y, HICON icon);
    QPainter& Painter() { return *m_painter; }

protected:
    CDC() = default;
    QPainter* m_painter = nullptr;
};

class CWnd;

// Valid only inside a paint handler: paints on the window being painted.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

private:
    std::unique_ptr<QPainter> m_own;
};
