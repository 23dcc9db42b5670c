/*
 * Checks a dialog built from the demo template by sending it clicks, keys and characters and
 * comparing what its procedure recorded. The first test runs the dialog modally twice, once
 * answered by a responder and once by messages queued in a window beforehand, and expects the same
 * trace and values from both. The fixture tests skip the modal loop and call the dialog's methods
 * directly, starting after Init with an empty trace. Mouse positions are worked out from the
 * layout of a dialog made from the same template.
 */
#include <gtest/gtest.h>

#include "platform/dialog/modal_dialog.h"
#include "platform/video/window.h"
#include "tests/platform/dialog/demo_dialog.h"

using namespace platform;
using namespace dialog_test;

namespace {

// Gives a test a fresh dialog that is past its Init. The dialog is declared last and so destroyed
// first, before the record its procedure writes to.
struct DemoDialog : ::testing::Test {
    void SetUp() override {
        dialog = Dialog::Create(t, DemoProcedure(record));
        ASSERT_NE(dialog, nullptr);
        dialog->Init(0);
        // Drops what Init recorded, so that an expected trace begins with the test's own first
        // action. Only the trace is emptied; the other values in the record stay when a test calls
        // SetUp again.
        record.trace.clear();
    }
    // Presses without releases, and with the flag off that makes Tab walk backwards.
    void Keys(std::initializer_list<uint32_t> keys) {
        for (uint32_t vk : keys) dialog->KeyDown(vk, false);
    }
    void ClickAt(Point p) {
        dialog->MouseDown(p);
        dialog->MouseUp(p);
    }
    DialogTemplate t = DemoTemplate();
    DemoRecord record;
    std::unique_ptr<Dialog> dialog;
};

}  // namespace

// The same answers given by a responder and by mouse and keys through the window's queue.
TEST(DemoDialogRun, TheResponderAndInputEventsGiveTheSameTraceAndValues) {
    // RunModalDialog is given only an id, so the template has to be registered before the run.
    RegisterDialogTemplate(DemoTemplate());
    DemoRecord scripted;
    SetDialogResponder([](Dialog& d) {
        d.Type(kName, "Ас");
        d.Click(kFog);
        d.Click(kFilterBilinear);
        d.MoveTrackbar(kDetail, 3);
        d.Choose(kDriver, 2);
        d.Click(kIdOk);
    });
    EXPECT_EQ(RunModalDialog(nullptr, kDemoId, DemoProcedure(scripted), 7), kIdOk);
    // A responder left in place would answer the second run instead of the queued input.
    SetDialogResponder(nullptr);

    const DialogTemplate t = DemoTemplate();
    // The input is queued before the run's own dialog exists, so a twin of the same template, with
    // no procedure, supplies the positions.
    const std::unique_ptr<Dialog> layout = Dialog::Create(t, {});
    Window window;  // never opened: its queue alone, as a test fills it
    auto click = [&](Point p) {
        window.PostMessage(kMsgLButtonDown, kMouseLeft, PackPoint(p.x, p.y));
        window.PostMessage(kMsgLButtonUp, 0, PackPoint(p.x, p.y));
    };
    click(Centre(FrameRect(*layout, t, kName)));
    window.FeedCharacter(0xC0);  // А and с in code page 1251
    window.FeedCharacter(0xF1);
    click(Centre(FrameRect(*layout, t, kFog)));
    click(Centre(FrameRect(*layout, t, kFilterBilinear)));
    const Rect track = FrameRect(*layout, t, kDetail);
    // The drag starts at the left end, where the thumb already stands at 0, so the press reports
    // nothing. The move to 3 on a scale of 0 to 4 then gives the single "scroll 1007 3".
    window.PostMessage(kMsgLButtonDown, kMouseLeft, PackPoint(track.left, Centre(track).y));
    const Point three = TrackbarPoint(track, 3, 4);
    window.PostMessage(kMsgMouseMove, kMouseLeft, PackPoint(three.x, three.y));
    window.PostMessage(kMsgLButtonUp, 0, PackPoint(three.x, three.y));
    const Rect driver = FrameRect(*layout, t, kDriver);
    click(Centre(driver));
    // The click before opened the list; this one takes the row with index 2, the same entry as the
    // responder's Choose.
    click(ListPoint(*layout, driver, 2));
    window.FeedKey(true, kVkReturn, false);
    window.FeedKey(false, kVkReturn, false);
    DemoRecord typed;
    EXPECT_EQ(RunModalDialog(&window, kDemoId, DemoProcedure(typed), 7), kIdOk);

    // Two letters change the edit twice, hence the pair of equal entries after init.
    const std::vector<std::string> expected = {"init 7",         "command 1001 768", "command 1001 768",
                                               "command 1002 0", "command 1005 0",   "scroll 1007 3",
                                               "command 1008 1", "command 1 0"};
    EXPECT_EQ(scripted.trace, expected);
    EXPECT_EQ(typed.trace, expected);
    for (const DemoRecord* r : {&scripted, &typed}) {
        // The name arrives as one byte a letter, whether it came from the responder's text or from
        // single characters.
        EXPECT_EQ(r->name, "\xC0\xF1");
        EXPECT_TRUE(r->fog);
        EXPECT_EQ(r->filter, kFilterBilinear);
        EXPECT_EQ(r->detail, 3);
        EXPECT_EQ(r->driver, 2);
    }
}

TEST_F(DemoDialog, EnterPressesTheDefaultButtonOrTheFocusedOneAndEscapeSendsCancel) {
    ASSERT_EQ(dialog->FocusId(), kName);
    Keys({kVkReturn});
    EXPECT_EQ(record.trace, std::vector<std::string>{"command 1 0"});
    EXPECT_EQ(dialog->EndCode(), kIdOk);

    // Each key is tried on a new dialog, so the end code of the case before cannot satisfy the
    // next check.
    SetUp();
    dialog->SetFocus(kIdCancel);
    Keys({kVkReturn});
    EXPECT_EQ(dialog->EndCode(), kIdCancel);

    SetUp();
    Keys({kVkEscape});
    EXPECT_EQ(record.trace, std::vector<std::string>{"command 2 0"});
    EXPECT_EQ(dialog->EndCode(), kIdCancel);
}

TEST_F(DemoDialog, TabWalksTheTabStopsAndSkipsDisabledAndHiddenControls) {
    // Of the radio buttons only kFilterNone is a stop; the others are reached with the arrows. The
    // walk starts from kName and, after Cancel, wraps round to it.
    const std::vector<int32_t> order = {kFog, kFilterNone, kDetail, kDriver, kIdOk, kIdCancel, kName};
    for (int32_t id : order) {
        dialog->KeyDown(kVkTab, false);
        EXPECT_EQ(dialog->FocusId(), id);
    }
    dialog->KeyDown(kVkTab, true);
    EXPECT_EQ(dialog->FocusId(), kIdCancel);
    // A control that becomes disabled drops out of the walk, and loses the focus it had.
    dialog->SetFocus(kFog);
    // The focus moves on to the next stop, not back to the first one.
    dialog->Enable(kFog, false);
    EXPECT_EQ(dialog->FocusId(), kFilterNone);
    dialog->KeyDown(kVkTab, true);
    EXPECT_EQ(dialog->FocusId(), kName);
    // Disabled and hidden controls take no clicks.
    EXPECT_FALSE(dialog->Click(kDisabled));
    EXPECT_FALSE(dialog->Click(kHidden));
    // The mouse is tried as well as Click. The empty trace also shows that moving the focus and
    // disabling a control send the procedure no command.
    ClickAt(Centre(FrameRect(*dialog, t, kDisabled)));
    EXPECT_TRUE(record.trace.empty());
}

TEST_F(DemoDialog, RadioButtonsOfAGroupAreExclusiveByClickAndByArrows) {
    auto checked = [&] {
        std::vector<int32_t> ids;
        // Counts through the ids, so the group's buttons must keep consecutive ids, here 1004 to
        // 1006.
        for (int32_t id = kFilterNone; id <= kFilterTrilinear; ++id)
            if (dialog->IsChecked(id)) ids.push_back(id);
        return ids;
    };
    ClickAt(Centre(FrameRect(*dialog, t, kFilterTrilinear)));
    EXPECT_EQ(checked(), std::vector<int32_t>{kFilterTrilinear});
    Keys({kVkDown});  // wraps round to the group's first
    EXPECT_EQ(checked(), std::vector<int32_t>{kFilterNone});
    EXPECT_EQ(dialog->FocusId(), kFilterNone);
    // The first Up wraps from the group's first button to its last, the second goes on to the
    // middle one.
    Keys({kVkUp, kVkUp});
    EXPECT_EQ(checked(), std::vector<int32_t>{kFilterBilinear});
    // The check box before the group is left alone.
    EXPECT_FALSE(dialog->IsChecked(kFog));
    // An arrow reports the button it checks just as a click does: 1006 for the click, 1004 for
    // Down, then 1006 and 1005 for the two Ups.
    EXPECT_EQ(record.trace,
              (std::vector<std::string>{"command 1006 0", "command 1004 0", "command 1006 0", "command 1005 0"}));
}

TEST_F(DemoDialog, ATrackbarStopsAtBothEndsOfItsRange) {
    dialog->SetFocus(kDetail);
    Keys({kVkLeft});
    EXPECT_EQ(dialog->TrackbarPosition(kDetail), 0);
    EXPECT_TRUE(record.trace.empty()) << "nothing moved, nothing to tell";
    Keys({kVkRight, kVkDown});
    EXPECT_EQ(dialog->TrackbarPosition(kDetail), 2);
    // End goes from 2 to 4 in one message. Right then finds the thumb at the end and sends none,
    // so the trace below has a single entry for 4.
    Keys({kVkEnd, kVkRight});
    EXPECT_EQ(dialog->TrackbarPosition(kDetail), 4);
    Keys({kVkHome});
    EXPECT_EQ(dialog->TrackbarPosition(kDetail), 0);
    EXPECT_EQ(record.trace,
              (std::vector<std::string>{"scroll 1007 1", "scroll 1007 2", "scroll 1007 4", "scroll 1007 0"}));
    // A drag past either end holds the thumb at that end.
    const Rect r = FrameRect(*dialog, t, kDetail);
    dialog->MouseDown({r.left, Centre(r).y});
    dialog->MouseMove({r.right + 50, Centre(r).y});
    EXPECT_EQ(dialog->TrackbarPosition(kDetail), 4);
    dialog->MouseMove({r.left - 50, Centre(r).y});
    dialog->MouseUp({r.left - 50, Centre(r).y});
    EXPECT_EQ(dialog->TrackbarPosition(kDetail), 0);
    // A position out of range is clamped, not refused: 99 becomes 4 and the call still succeeds.
    EXPECT_TRUE(dialog->MoveTrackbar(kDetail, 99));
    EXPECT_EQ(dialog->TrackbarPosition(kDetail), 4);
    // A new range pulls the old position inside it: 4 lies above -10, so the thumb lands on the
    // upper end.
    dialog->SetTrackbarRange(kDetail, -5000, -10);
    EXPECT_EQ(dialog->TrackbarPosition(kDetail), -10);
}

TEST_F(DemoDialog, AnEditHoldsAtMostItsLimit) {
    // Eight letters are typed and six fit. Type still returns true, and the two dropped letters
    // send no change.
    EXPECT_TRUE(dialog->Type(kName, "Абвгдеёж"));
    EXPECT_EQ(dialog->Text(kName), "Абвгде");
    EXPECT_EQ(dialog->TextBytes(kName), "\xC0\xE1\xE2\xE3\xE4\xE5");
    EXPECT_EQ(record.trace.size(), 6u) << "one change a character taken";
    dialog->Character('x');
    EXPECT_EQ(dialog->Text(kName), "Абвгде");
    // Backspace frees one place, so the next character is taken again.
    dialog->KeyDown(kVkBack, false);
    dialog->Character('%');
    EXPECT_EQ(dialog->Text(kName), "Абвгд%");
    // Text set by the procedure is cut too; the fixed text of a static is not.
    dialog->SetText(kName, "1234567890");
    EXPECT_EQ(dialog->Text(kName), "123456");
    dialog->SetText(1000, "Длинная подпись без предела");
    EXPECT_EQ(dialog->Text(1000), "Длинная подпись без предела");
}

TEST_F(DemoDialog, ADropDownIsChosenByKeysAndByTheMouse) {
    dialog->SetFocus(kDriver);
    Keys({kVkDown});
    EXPECT_EQ(dialog->Selection(kDriver), 1);
    // The second Up finds the first entry already chosen and sends nothing.
    Keys({kVkUp, kVkUp});
    EXPECT_EQ(dialog->Selection(kDriver), 0);
    const Rect box = FrameRect(*dialog, t, kDriver);
    ClickAt(Centre(box));
    ClickAt(ListPoint(*dialog, box, 2));
    EXPECT_EQ(dialog->Selection(kDriver), 2);
    EXPECT_EQ(dialog->Text(kDriver), "Эталонный");
    // An open list takes the arrows; a click beside it closes it and chooses nothing.
    ClickAt(Centre(box));
    // Enter here takes the highlighted row and does not reach the default button: the trace has no
    // "command 1 0".
    Keys({kVkUp, kVkReturn});
    EXPECT_EQ(dialog->Selection(kDriver), 1);
    ClickAt(Centre(box));
    ClickAt({box.left - 40, box.bottom + 4});
    EXPECT_EQ(dialog->Selection(kDriver), 1);
    // One entry for each real change: Down, the first Up, the row picked by mouse, and the row
    // picked by keys in the open list.
    EXPECT_EQ(record.trace,
              (std::vector<std::string>{"command 1008 1", "command 1008 1", "command 1008 1", "command 1008 1"}));
}

TEST_F(DemoDialog, AMissingControlOrTemplateIsAnErrorNotACrash) {
    EXPECT_FALSE(dialog->SetText(4242, "x"));
    EXPECT_EQ(dialog->Text(4242), "");
    EXPECT_FALSE(dialog->Click(4242));
    EXPECT_FALSE(dialog->Type(kFog, "x")) << "a check box is no edit";
    Rect r{0, 0, 10, 10};
    EXPECT_FALSE(dialog->AdjustTabRect(kName, true, &r));
    EXPECT_EQ(dialog->CreateChild(4242, {0, 0, 10, 10}, {}, 0), nullptr);
    // The id is already taken by the edit, so a second control cannot be added under it.
    EXPECT_FALSE(dialog->AddControl(ControlKind::Tab, kName, {}));
    // The entries run from 0 to 2; an index past the last is refused, where a trackbar would clamp
    // it.
    EXPECT_FALSE(dialog->SetSelection(kDriver, 3));
    EXPECT_TRUE(record.trace.empty());
}

TEST_F(DemoDialog, DialogUnitsFollowTheFontsBaseUnits) {
    const Size base = dialog->BaseUnits();
    EXPECT_GT(base.cx, 3);
    EXPECT_GT(base.cy, 8);
    // Four horizontal units make one base width and eight vertical units one base height, so 40
    // and 80 units are ten of each.
    EXPECT_EQ(dialog->MapDialogRect({4, 8, 40, 80}), (Rect{base.cx, base.cy, 10 * base.cx, 10 * base.cy}));
    const Rect client = dialog->ClientBounds();
    // The template is 220 by 150 units. With a base of 6 by 13 that would be 330 by 243 pixels,
    // the fraction being dropped.
    EXPECT_EQ(client.Width(), 220 * base.cx / 4);
    EXPECT_EQ(client.Height(), 150 * base.cy / 8);
    const Rect outer = dialog->Bounds();
    // True when the dialog is centred with its left edge rounded down. In a frame 640 wide, a
    // dialog 331 wide would span 154 to 485, and the sum 639 is 640 less the odd pixel.
    EXPECT_EQ(outer.left + outer.right, Window::kFrameWidth - (Window::kFrameWidth - outer.Width()) % 2);
}
