#include "workstation/post/j_debug_wnd.h"

#include "platform/core/clock.h"
#include "platform/core/registry.h"
#include "platform/ui/color.h"
#include "platform/ui/date_time_format.h"
#include "platform/ui/screen.h"

#include <QFile>
#include <QMetaObject>
#include <QResizeEvent>

namespace workstation {

namespace {

TDebugForm* debugForm = nullptr;

const QString kCourierNew = QStringLiteral("Courier New");
const QString kMsSansSerif = QStringLiteral("MS Sans Serif");

ui::Font memoFont(const QString& name, int height) {
    ui::Font font;
    font.Name = name;
    font.Height = height;
    font.Color = ui::clYellow;
    return font;
}

QString shownPart(const QString& text) {
    if (text.size() <= TDebugForm::kMaxShownChars) {
        return text;
    }
    return text.left(TDebugForm::kMaxShownChars) +
           QStringLiteral(" … [%1 characters cut]").arg(text.size() - TDebugForm::kMaxShownChars);
}

// A post run without an operator (a soak, a script) reads its log from this file: every
// line whole, as it came, UTF-8.
void mirrorToFile(const QString& line) {
    const QString path = qEnvironmentVariable("SORVENTA_DEBUG_LOG");
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        file.write(line.toUtf8() + '\n');
    }
}

} // namespace

TDebugForm::TDebugForm(ui::Component* owner) : ui::Form(owner), Memo1(new ui::Memo(this)) {
    SetCaption(QStringLiteral("Отладочная информация"));
    SetClientWidth(290);
    SetClientHeight(205);
    SetFormStyle(ui::fsStayOnTop);
    SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
    // Until the main bar restores a saved place: the screen's bottom left corner, below the
    // analyzer at its first place in its largest layout, whose readouts the log must not hide.
    SetTop(std::max(ui::screenMetrics().height - Height(), 0));
    Memo1->SetParent(this);
    Memo1->SetBounds(0, 0, ClientWidth(), ClientHeight());
    Memo1->SetReadOnly(true);
    Memo1->SetScrollBars(ui::ssVertical);
    Memo1->SetColor(ui::clTeal);
    Memo1->SetFont(memoFont(kMsSansSerif, -11));
    Memo1->OnChange = [this](ui::Control*) { Memo1Change(); };
    Memo1->OnMouseDown = [this](ui::Control*, ui::MouseButton button, ui::ShiftState shift, int,
                                int) { Memo1MouseDown(button, shift); };
    debugForm = this;
    // A damaged registry file is the operator's to know of, whichever thread read it.
    platform::setRegistryReportHandler([this](const std::string& line) {
        QMetaObject::invokeMethod(
            this, [text = QString::fromStdString(line)] { AddDebugMsg(text); }, Qt::AutoConnection);
    });
}

TDebugForm::~TDebugForm() {
    if (debugForm == this) {
        debugForm = nullptr;
        platform::setRegistryReportHandler({});
    }
}

void TDebugForm::resizeEvent(QResizeEvent* event) {
    ui::Form::resizeEvent(event);
    Memo1->SetBounds(0, 0, ClientWidth(), ClientHeight());
}

void TDebugForm::Memo1Change() {
    // Deleting a line changes the text again; each nested call stops at the cap too.
    while (Memo1->LineCount() > FMaxLines) {
        Memo1->DeleteLine(0);
    }
}

void TDebugForm::Memo1MouseDown(ui::MouseButton button, ui::ShiftState shift) {
    if ((shift & ui::ssShift) != 0) {
        AddDebugMsg(QStringLiteral("----------------"));
    } else if (button == ui::mbMiddle) {
        const ui::Font& font = Memo1->Font();
        if (font.Name != kCourierNew) {
            Memo1->SetFont(memoFont(kCourierNew, -11));
        } else if ((shift & ui::ssCtrl) != 0) {
            Memo1->SetFont(memoFont(kCourierNew, font.Height != -13 ? -13 : -11));
        } else {
            Memo1->SetFont(memoFont(kMsSansSerif, -11));
        }
    } else if (button == ui::mbRight) {
        Memo1->Clear();
    }
}

TDebugForm* DebugForm() {
    return debugForm;
}

void AddDebugMsg(const QString& text) {
    if (debugForm == nullptr) {
        return;
    }
    // Colons quoted: the picture's own ":" would be the locale's time separator.
    const QString stamp = ui::FormatDateTime(QStringLiteral("hh\":\"nn\":\"ss\":\"zzz\"   \""),
                                             platform::localTime());
    mirrorToFile(stamp + text);
    debugForm->Memo1->AddLine(stamp + shownPart(text));
    debugForm->Memo1->CaretToEnd();
}

} // namespace workstation
