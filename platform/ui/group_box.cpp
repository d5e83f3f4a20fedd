#include "platform/ui/group_box.h"

#include "platform/ui/image_through_region.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

namespace ui {

namespace {

// The caption sits on the frame's top line, over a gap in it, as the class library's
// group boxes show it; the frame is etched: a shadow line with a light one inside.
class CaptionOnFrameBox : public QGroupBox {
public:
    static constexpr int kCaptionLeft = 8;

    // The look is drawn once and copied on later paints: its caption's text costs a
    // shaping each time it is drawn.
    void paintEvent(QPaintEvent* event) override {
        const Look look{size(),
                        devicePixelRatioF(),
                        title(),
                        font(),
                        palette().color(QPalette::Window),
                        palette().color(QPalette::WindowText)};
        if (picture_.isNull() || !(look == drawnFrom_)) {
            picture_ = QImage(size() * look.pixelRatio, QImage::Format_RGB32);
            picture_.setDevicePixelRatio(look.pixelRatio);
            QPainter onPicture(&picture_);
            drawLook(onPicture);
            drawnFrom_ = look;
        }
        QPainter painter(this);
        drawImageThrough(painter, picture_, event->region());
    }

private:
    struct Look {
        QSize size;
        qreal pixelRatio;
        QString title;
        QFont font;
        QColor window;
        QColor text;
        bool operator==(const Look&) const = default;
    };

    void drawLook(QPainter& painter) const {
        painter.setFont(font());
        painter.fillRect(rect(), palette().color(QPalette::Window));
        const QFontMetrics metrics(font());
        const int lineY = metrics.height() / 2;
        const QRect frame(0, lineY, width() - 1, height() - lineY - 1);
        painter.setPen(toQColor(clBtnShadow));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        painter.setPen(toQColor(clBtnHighlight));
        painter.drawRect(frame.adjusted(1, 1, 0, 0));
        if (title().isEmpty()) {
            return;
        }
        const QRect caption(kCaptionLeft, 0, metrics.horizontalAdvance(title()) + 2,
                            metrics.height());
        painter.fillRect(caption, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter, title());
    }

    QImage picture_;
    Look drawnFrom_;
};

} // namespace

GroupBox::GroupBox(Component* owner) : WinControl(owner), box_(new CaptionOnFrameBox) {
    // Its look fills its rectangle: Qt paints nothing of the parent beneath it.
    box_->setAttribute(Qt::WA_OpaquePaintEvent);
    hostWidget(box_);
    SetControlStyle(ControlStyle() | csAcceptsControls);
    SetBounds(0, 0, 185, 105);
}

void GroupBox::TextChanged() {
    box_->setTitle(Text());
}

int GroupBox::captionHeight() const {
    return QFontMetrics(box_->font()).height();
}

} // namespace ui
