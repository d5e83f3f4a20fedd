/*
 * Shows one channel's scan list in a grid with a header row and then one row per list slot, where
 * row r shows entry r - 1. The list the window was given is edited in place. The popup menu's
 * entry commands either run the modal TSLEditForm and copy its values into an entry, or shift
 * entries down on delete. Each such change redraws the grid and posts kListChanged to the main
 * window. The file commands only choose a name and post it to that window. The entry commands do
 * nothing until AddScanList has given a list.
 */
#include "workstation/windows/ompk_scan_list.h"

#include "workstation/windows/scan_list_edit.h"

#include "platform/core/message_loop.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/format.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/string_grid.h"

#include <algorithm>
#include <array>
#include <optional>

namespace workstation {
namespace {

using ui::make;
using Row = ui::ControlDescription;

// One header row plus one row for each slot the list can hold.
constexpr int kGridRows = TScanList::kMaxCount + 1;
// One width per column, seven in all, in the same order as the headings below.
constexpr std::array kColumnWidths = {30, 84, 72, 68, 69, 77, 104};

// clang-format off
const std::array kScanListDesign = {
    Row{.name = "sgScanList", .kind = make<ui::StringGrid>, .left = 0, .top = 0, .width = 532, .height = 276, .fontStyle = ui::fsBold, .fontColor = ui::clNavy},
};
// clang-format on

const QString kFileFilter = QStringLiteral("Список частот|*.lst");
// The lists live on drive D, where the dialog opens and whose names it hands back.
const QString kFileFolder = QStringLiteral("d:\\data");
constexpr char kFileDrive = 'd';

} // namespace

TScanListForm::TScanListForm(ui::Component* owner) : ui::Form(owner) {
    SetCaption(QStringLiteral("Список частот сканирования"));
    SetBorderStyle(ui::bsDialog);
    SetFormStyle(ui::fsStayOnTop);
    SetClientWidth(532);
    SetClientHeight(276);
    // The client size equals the grid's design size, so the grid fills the window. FormCreate and
    // makeMenu both need the grid built first.
    FControls = ui::buildWindow(*this, kScanListDesign);
    FormCreate();
    makeMenu();
}

TScanListForm::~TScanListForm() = default;

void TScanListForm::FormCreate() {
    auto& grid = FControls.get<ui::StringGrid>("sgScanList");
    grid.SetColCount(static_cast<int>(kColumnWidths.size()));
    grid.SetRowCount(kGridRows);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.SetDefaultRowHeight(kRowHeight);
    for (size_t column = 0; column < kColumnWidths.size(); ++column) {
        grid.SetColWidths(static_cast<int>(column), kColumnWidths[column]);
    }
    const std::array headings = {QStringLiteral("№"),
                                 QStringLiteral("Частота, кГц"),
                                 QStringLiteral("Полоса, Гц"),
                                 QStringLiteral("Атт.ВЧ, дБ"),
                                 QStringLiteral("Атт.ПЧ, дБ"),
                                 QStringLiteral("Т обнар. мС"),
                                 QStringLiteral("Порог обнар. дБ")};
    for (size_t column = 0; column < headings.size(); ++column) {
        grid.SetCells(static_cast<int>(column), 0, headings[column]);
    }
    // Rows from 1 up to the one before last get a two-digit number with a leading space, so row 5
    // shows " 05". The last row's label is written out.
    for (int row = 1; row < TScanList::kMaxCount; ++row) {
        grid.SetCells(0, row, ui::Format(" %.2d", {row}));
    }
    grid.SetCells(0, TScanList::kMaxCount, QStringLiteral("100"));
}

void TScanListForm::makeMenu() {
    FrxpuMenu = new ui::PopupMenu(this);
    FrxpuMenu->Add(QStringLiteral("Добавить")).OnClick = [this](ui::MenuItem&) { AddEntry(); };
    FrxpuMenu->Add(QStringLiteral("Удалить")).OnClick = [this](ui::MenuItem&) { DeleteEntry(); };
    FrxpuMenu->Add(QStringLiteral("Изменить")).OnClick = [this](ui::MenuItem&) { ChangeEntry(); };
    FrxpuMenu->Add(ui::MenuItem::kSeparator);
    FrxpuMenu->Add(QStringLiteral("Сохранить в файл...")).OnClick = [this](ui::MenuItem&) {
        SaveToFile();
    };
    FrxpuMenu->Add(QStringLiteral("Загрузить из файла...")).OnClick = [this](ui::MenuItem&) {
        LoadFromFile();
    };
    FControls.get<ui::StringGrid>("sgScanList").SetPopupMenu(FrxpuMenu->menu());
}

void TScanListForm::AddScanList(TScanList* list) {
    FpScanList = list;
    RefreshScanList();
}

void TScanListForm::RefreshScanList() {
    if (FpScanList == nullptr) {
        return;
    }
    auto& grid = FControls.get<ui::StringGrid>("sgScanList");
    const int count = FpScanList->Count;
    for (int row = 1; row < kGridRows; ++row) {
        // Rows past Count are blanked in every column, the number column too, so a shorter list
        // leaves nothing stale on screen.
        if (row > count) {
            for (int column = 0; column < grid.ColCount(); ++column) {
                grid.SetCells(column, row, QString());
            }
            continue;
        }
        const TScanChannel& entry = FpScanList->List[static_cast<size_t>(row - 1)];
        grid.SetCells(0, row, ui::Format("%.2d", {row}));
        // Frequencies are held in hertz and shown in kilohertz with one decimal: 6000000 Hz is
        // shown as 6000.0.
        grid.SetCells(1, row, ui::Format("%.1n", {entry.Freq / 1000.0}));
        int column = 2;
        // The five remaining fields fill columns 2 to 6, in heading order.
        for (const int32_t value :
             {entry.Band, entry.AttHF, entry.AmplIF, entry.TimeStop, entry.ThrFind}) {
            grid.SetCells(column++, row, ui::Format(" %d", {value}));
        }
    }
}

TScanChannel* TScanListForm::selectedEntry() const {
    if (FpScanList == nullptr) {
        return nullptr;
    }
    const int row = FControls.get<ui::StringGrid>("sgScanList").Row();
    // Row 0 is the header and rows past Count hold no entry, so both give nullptr.
    if (row < 1 || row > FpScanList->Count) {
        return nullptr;
    }
    return &FpScanList->List[static_cast<size_t>(row - 1)];
}

bool TScanListForm::runEditor(const QString& caption, const TScanChannel* preset) {
    // Freed by the command that asked for it, once it has taken the values.
    FSLEditForm = new TSLEditForm(this);
    const int row = FControls.get<ui::StringGrid>("sgScanList").Row();
    FSLEditForm->SetLeft(Left());
    // The editor opens level with the window, just below the selected row. For row 3 that is (3 +
    // 1) * 16 + 30 = 94 pixels below the window's top.
    FSLEditForm->SetTop(Top() + (row + 1) * kRowHeight + 30);
    FSLEditForm->SetCaption(caption);
    // Without a preset the editor keeps its own starting values.
    if (preset != nullptr) {
        FSLEditForm->SetFreqHz(preset->Freq);
        FSLEditForm->SetBand(preset->Band);
        FSLEditForm->SetAttHF(preset->AttHF);
        FSLEditForm->SetAmplIF(preset->AmplIF);
        FSLEditForm->SetTimeStop(preset->TimeStop);
        FSLEditForm->SetThrStop(preset->ThrFind);
    }
    return FSLEditForm->ShowModal() == ui::mrOk;
}

void TScanListForm::takeFromEditor(TScanChannel& entry) const {
    entry.Freq = FSLEditForm->FreqHz();
    entry.Band = FSLEditForm->Band();
    entry.AttHF = FSLEditForm->AttHF();
    entry.AmplIF = FSLEditForm->AmplIF();
    entry.TimeStop = FSLEditForm->TimeStop();
    entry.ThrFind = FSLEditForm->ThrStop();
}

void TScanListForm::AddEntry() {
    // A full list, or a negative Count, ends the command before the editor opens.
    if (FpScanList == nullptr || FpScanList->Count < 0 ||
        FpScanList->Count >= TScanList::kMaxCount) {
        return;
    }
    // The selected entry, if any, only seeds the editor. The new entry always goes to slot Count,
    // the end of the list.
    const bool accepted = runEditor(QStringLiteral("Добавить частоту"), selectedEntry());
    if (accepted) {
        TScanChannel& entry = FpScanList->List[static_cast<size_t>(FpScanList->Count)];
        // nIndex is the slot's position, taken before Count grows, so the first entry gets 0.
        entry.nIndex = FpScanList->Count;
        takeFromEditor(entry);
        // AmplLF is not in the editor, so a new entry starts at 0.
        entry.AmplLF = 0;
        ++FpScanList->Count;
    }
    // The editor is freed whether or not it was accepted. The grid is redrawn and the channel told
    // only on OK.
    delete FSLEditForm;
    FSLEditForm = nullptr;
    if (accepted) {
        RefreshScanList();
        postChanged();
    }
}

void TScanListForm::ChangeEntry() {
    TScanChannel* entry = selectedEntry();
    if (entry == nullptr) {
        return;
    }
    const bool accepted = runEditor(QStringLiteral("Редактировать частоту"), entry);
    if (accepted) {
        // The gain of the low frequencies is not shown here, so it stays as it was.
        takeFromEditor(*entry);
    }
    delete FSLEditForm;
    FSLEditForm = nullptr;
    if (accepted) {
        postChanged();
        RefreshScanList();
    }
}

void TScanListForm::DeleteEntry() {
    TScanChannel* entry = selectedEntry();
    if (entry == nullptr) {
        return;
    }
    const auto index = static_cast<size_t>(entry - FpScanList->List.data());
    // Count is clamped to the array size so the shift stays inside List.
    const auto count = static_cast<size_t>(std::min(FpScanList->Count, TScanList::kMaxCount));
    // Each later entry moves down one slot. With Count 3, deleting slot 0 copies slot 1 to 0 and
    // slot 2 to 1, then Count becomes 2. The old last slot keeps its copy but now lies past Count.
    for (size_t next = index + 1; next < count; ++next) {
        FpScanList->List[next - 1] = FpScanList->List[next];
    }
    --FpScanList->Count;
    RefreshScanList();
    postChanged();
}

void TScanListForm::SaveToFile() {
    chooseFile(true);
}

void TScanListForm::LoadFromFile() {
    chooseFile(false);
}

void TScanListForm::chooseFile(bool save) {
    ui::FileDialogRequest request;
    request.kind = save ? ui::FileDialogKind::Save : ui::FileDialogKind::Open;
    request.owner = this;
    request.filter = kFileFilter;
    request.initialDir = kFileFolder;
    request.defaultExtension = QStringLiteral("lst");
    // The dialog is held to drive d. Cancelling returns nothing and leaves FsFileList and the
    // channel untouched.
    const std::optional<QString> chosen = ui::runDriveFileDialog(request, kFileDrive);
    if (!chosen) {
        return;
    }
    // The name is kept for FileList() before it is posted, with wParam 3 for save or 2 for load.
    FsFileList = *chosen;
    // The channel reads the name later: the message carries a copy of its own.
    platform::postTextMessage(FMainForm, FMainMessage, save ? kSaveToFile : kLoadFromFile,
                              FsFileList.toStdU16String());
}

void TScanListForm::postChanged() {
    // The message carries wParam 1 and lParam 0: it names no entry, only that the list changed.
    platform::postMessage(FMainForm, FMainMessage, kListChanged, 0);
}

} // namespace workstation
