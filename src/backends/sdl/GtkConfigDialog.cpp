#include "backends/sdl/GtkConfigDialog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/sdl/SdlAudio.h"
#include "config/Settings.h"
#include "host/ConfigControls.h"
#include "host/ConfigLayout.h"
#include "platform/Cp1252.h"
#include "scene/uCommonConst.h"

namespace calmora::sdl {
namespace {

constexpr int kWidth = kConfigClientWidth;
constexpr int kHeight = kConfigClientHeight;

// With this variable set the dialog prints, once it is shown, each control's box, the size GTK
// would like it to have and the box of the frame it sits in, and then cancels itself: the tests
// check that no text is cut off and no control leaves its frame, whatever the font's scale.
constexpr const char* kCheckLayoutVariable = "CALMORA_CHECK_LAYOUT";

// The speed caption tells the speed the slider stands at, from the speed table.
std::string SpeedCaption(int position) { return std::string(CaptionOf(ConfigItem::SpeedLabel)) + " " + std::to_string(SpeedTableAt(position)) + " %"; }

void Grey(cairo_t* cr, int n) { cairo_set_source_rgb(cr, n / 255.0, n / 255.0, n / 255.0); }

// A rectangle shape: brush inside, a one-pixel pen on its edge.
void Shape(cairo_t* cr, int x, int y, int w, int h, int brush, int pen) {
    if (brush != kNoFill) {
        Grey(cr, brush);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    }
    Grey(cr, pen);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
}

std::string ForLabel(const std::string& cp1252) {
    std::string text = Cp1252ToUtf8(cp1252);
    std::string out;
    for (const char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

class GtkConfigView final : public ConfigView {
public:
    void Bind(TfmCOnfig* form) { form_ = form; }

    void Build() {
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(window_), kConfigCaption);
        gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
        gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
        gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
        g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
        g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKey), this);

        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css,
                                        // 8.25 pt is Tahoma's 11 pixels at 96 DPI, and grows
                                        // with the desktop's text scaling (pixels would not).
                                        // Liberation Sans is the nearest in width where Tahoma
                                        // is missing.
                                        "* { font-family: Tahoma, 'Liberation Sans', Arial, sans-serif;"
                                        " font-size: 8.25pt; }\n"
                                        "#title { font-weight: bold; }\n"
                                        "button { padding: 0 4px; min-height: 0; }\n"
                                        // Check boxes as small as the Windows ones, so that
                                        // their captions fit the table's boxes at 100 %.
                                        "checkbutton { padding: 0; }\n"
                                        "checkbutton check { min-width: 11px; min-height: 11px;"
                                        " margin: 0 3px 0 0; padding: 0; }\n"
                                        // A slim slider: knob, trough and ticks in the track
                                        // bar's 20 pixels without overlapping.
                                        // A drop-down as slim as the Windows one.
                                        "combobox button { padding: 0 2px; }\n"
                                        "combobox arrow { min-width: 10px; min-height: 10px; }\n"
                                        "scale { padding: 0 4px; }\n"
                                        "scale trough { min-height: 2px; }\n"
                                        "scale slider { min-width: 8px; min-height: 8px; margin: -4px; }\n"
                                        "scale marks.bottom { margin-top: 1px; }\n"
                                        "scale mark indicator { min-height: 3px; }\n",
                                        -1, nullptr);
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_unref(css);

        fixed_ = gtk_fixed_new();
        gtk_widget_set_size_request(fixed_, kWidth, kHeight);
        gtk_container_add(GTK_CONTAINER(window_), fixed_);

        // Panels and shapes are painted by one area under the controls; it is also Panel1, the
        // panel that takes the focus.
        background_ = gtk_drawing_area_new();
        gtk_widget_set_size_request(background_, kWidth, kHeight);
        gtk_widget_set_can_focus(background_, TRUE);
        g_signal_connect(background_, "draw", G_CALLBACK(OnDrawBackground), this);
        gtk_fixed_put(GTK_FIXED(fixed_), background_, 0, 0);

        preview_ = gtk_drawing_area_new();
        g_signal_connect(preview_, "draw", G_CALLBACK(OnDrawPreview), this);
        Put(preview_, "PreviewImage", ConfigItem::PreviewImage);

        title_ = Label(CaptionOf(ConfigItem::Title), ConfigItem::Title);
        gtk_widget_set_name(title_, "title");
        gtk_label_set_ellipsize(GTK_LABEL(title_), PANGO_ELLIPSIZE_END);
        description_ = Label(CaptionOf(ConfigItem::Description), ConfigItem::Description);
        gtk_label_set_line_wrap(GTK_LABEL(description_), TRUE);
        gtk_label_set_yalign(GTK_LABEL(description_), 0);
        gtk_label_set_max_width_chars(GTK_LABEL(description_), 40);
        // The caption spans the slider's width, wide enough for the percentage it shows.
        speedLabel_ = gtk_label_new(SpeedCaption(0).c_str());
        gtk_label_set_xalign(GTK_LABEL(speedLabel_), 0.5);
        const LayoutBox speedBar = BoxInClient(ConfigItem::SpeedBar);
        const LayoutBox speedLabel = BoxInClient(ConfigItem::SpeedLabel);
        Put(speedLabel_, "SpeedLabel", ConfigItem::Panel3, {speedBar.Left, speedLabel.Top, speedBar.Width, speedLabel.Height});

        speed_ = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 20, 1);
        gtk_scale_set_draw_value(GTK_SCALE(speed_), FALSE);
        gtk_scale_set_digits(GTK_SCALE(speed_), 0);
        gtk_range_set_round_digits(GTK_RANGE(speed_), 0);
        for (int p = 0; p <= 20; p += 5) gtk_scale_add_mark(GTK_SCALE(speed_), p, GTK_POS_BOTTOM, nullptr);
        g_signal_connect(speed_, "value-changed", G_CALLBACK(OnSpeed), this);
        // GTK draws the scale's trough lower in its box than the track bar's channel: 4 up.
        LayoutBox speedBox = BoxInClient(ConfigItem::SpeedBar);
        speedBox.Top -= 4;
        Put(speed_, "SpeedBar", ConfigItem::Panel3, speedBox);

        GtkWidget* reset = gtk_button_new_with_label(CaptionOf(ConfigItem::Reset));
        gtk_widget_set_can_focus(reset, FALSE);
        g_signal_connect(reset, "clicked", G_CALLBACK(OnReset), this);
        Put(reset, "Reset", ConfigItem::Reset);

        for (const CheckControl& check : kConfigChecks) boxes_[Index(check.Check)] = Check(check);

        // The drop-down lists the labels of its row of the settings table.
        const SettingInfo& monitors = SettingOf(ChoiceOf(ConfigChoice::Monitors).SettingKey);
        Label(CaptionOf(ConfigItem::MonitorsLabel), ConfigItem::MonitorsLabel);
        monitors_ = gtk_combo_box_text_new();
        for (const char* label : monitors.Choices) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(monitors_), label);
        g_signal_connect(monitors_, "changed", G_CALLBACK(OnMonitors), this);
        Put(monitors_, "Monitors", ConfigItem::Monitors);

        ok_ = gtk_button_new_with_label(CaptionOf(ConfigItem::Ok));
        g_signal_connect(ok_, "clicked", G_CALLBACK(OnOk), this);
        Put(ok_, "Ok", ConfigItem::Ok);
        cancel_ = gtk_button_new_with_label(CaptionOf(ConfigItem::Cancel));
        g_signal_connect(cancel_, "clicked", G_CALLBACK(OnCancel), this);
        Put(cancel_, "Cancel", ConfigItem::Cancel);

        // Keyboard focus order of the dialog.
        GList* chain = nullptr;
        for (const ConfigItem item : kConfigTabOrder) {
            const CheckControl* check = CheckAt(item);
            GtkWidget* w = check != nullptr               ? boxes_[Index(check->Check)]
                           : item == ConfigItem::Panel1   ? background_
                           : item == ConfigItem::SpeedBar ? speed_
                           : item == ConfigItem::Monitors ? monitors_
                           : item == ConfigItem::Ok       ? ok_
                                                          : cancel_;
            chain = g_list_append(chain, w);
        }
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_container_set_focus_chain(GTK_CONTAINER(fixed_), chain);
        G_GNUC_END_IGNORE_DEPRECATIONS
        g_list_free(chain);

        image_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, TfmCOnfig::kPreviewWidth, TfmCOnfig::kPreviewHeight);
        gtk_widget_show_all(window_);
        Fit();
    }

    // Prints the layout once the dialog is on the screen, then cancels it (kCheckLayoutVariable).
    void CheckLayoutWhenShown() { firstDraw_ = g_signal_connect_after(window_, "draw", G_CALLBACK(OnFirstDraw), this); }

    ~GtkConfigView() override {
        SetTimer(false);
        if (image_ != nullptr) cairo_surface_destroy(image_);
    }

    void Run() {
        if (closed_) return;
        running_ = true;
        gtk_main();
        running_ = false;
    }

    // ConfigView
    void SetSpeedPosition(int position) override {
        gtk_range_set_value(GTK_RANGE(speed_), position);
        gtk_label_set_text(GTK_LABEL(speedLabel_), SpeedCaption(position).c_str());
    }
    void SetChecked(ConfigCheck box, bool checked) override {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(boxes_[Index(box)]), checked);
    }
    void SetEnabled(ConfigCheck box, bool enabled) override { gtk_widget_set_sensitive(boxes_[Index(box)], enabled); }
    void SetChoice(ConfigChoice, int value) override {
        gtk_combo_box_set_active(GTK_COMBO_BOX(monitors_), value - SettingOf("Monitors").Min);
    }
    void SetLabel(ConfigLabel label, const std::string& text) override {
        gtk_label_set_text(GTK_LABEL(label == ConfigLabel::Title ? title_ : description_), ForLabel(text).c_str());
        Fit();
    }
    void SetPreviewImage(const Bitmap32& picture) override {
        // Cairo's RGB24 is the frame's own layout: 32 bits, blue in the low byte.
        cairo_surface_flush(image_);
        unsigned char* data = cairo_image_surface_get_data(image_);
        const int stride = cairo_image_surface_get_stride(image_);
        const int w = std::min(picture.Width(), TfmCOnfig::kPreviewWidth);
        const int h = std::min(picture.Height(), TfmCOnfig::kPreviewHeight);
        for (int y = 0; y < h; ++y) std::memcpy(data + static_cast<ptrdiff_t>(y) * stride, picture.Row(y), static_cast<size_t>(w) * 4);
        cairo_surface_mark_dirty(image_);
        hasImage_ = true;
        gtk_widget_queue_draw(preview_);
    }
    void SetTimer(bool on) override {
        if (on && timer_ == 0) {
            // Below the redraw priority, so each frame is painted before the next one runs.
            timer_ = g_timeout_add_full(G_PRIORITY_DEFAULT_IDLE, 1, OnTimer, this, nullptr);
        } else if (!on && timer_ != 0) {
            g_source_remove(timer_);
            timer_ = 0;
        }
    }
    void FocusPanel() override { gtk_widget_grab_focus(background_); }
    void CloseWindow() override {
        closed_ = true;
        SetTimer(false);
        if (window_ != nullptr) gtk_widget_hide(window_);
        if (running_) gtk_main_quit();
    }
    void ShowError(const std::string& text) override {
        const std::string utf8 = ForLabel(text);
        std::fprintf(stderr, "calmora-player: %s\n", utf8.c_str());
        GtkWidget* box = gtk_message_dialog_new(window_ != nullptr ? GTK_WINDOW(window_) : nullptr, GTK_DIALOG_MODAL,
                                                GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", utf8.c_str());
        gtk_window_set_title(GTK_WINDOW(box), "Calmora");
        gtk_dialog_run(GTK_DIALOG(box));
        gtk_widget_destroy(box);
    }
    void PlayWaveLooping(const std::string& path) override { sound_.PlayFile(path, true); }
    void StopWave() override { sound_.StopFile(); }

private:
    static int Index(ConfigCheck box) { return static_cast<int>(box); }

    // A control at its box of the layout (client coordinates at 96 DPI) inside the frame of the
    // panel `frame`; the box is scaled with the whole dialog when the text needs more room.
    struct Placed {
        GtkWidget* Widget;
        const char* Name;
        ConfigItem Frame;
        LayoutBox Box;
    };

    // All widgets sit in one GtkFixed the size of the client area.
    void Put(GtkWidget* widget, const char* name, ConfigItem frame, const LayoutBox& box) {
        placed_.push_back({widget, name, frame, box});
        gtk_fixed_put(GTK_FIXED(fixed_), widget, box.Left, box.Top);
    }
    void Put(GtkWidget* widget, const char* name, ConfigItem item) {
        Put(widget, name, PlaceOf(item).Parent, BoxInClient(item));
    }
    GtkWidget* Label(const char* text, ConfigItem item) {
        GtkWidget* label = gtk_label_new(text);
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        Put(label, text, item);
        return label;
    }
    GtkWidget* Check(const CheckControl& control) {
        const ConfigItem item = control.Item;
        const char* name = control.Name;
        GtkWidget* check = gtk_check_button_new_with_label(CaptionOf(item));
        g_object_set_data(G_OBJECT(check), "calmora-box", GINT_TO_POINTER(Index(control.Check) + 1));
        g_signal_connect(check, "toggled", G_CALLBACK(OnToggled), this);
        // A check box reaches to 2 pixels inside its panel's edge: the caption's
        // font here is not Windows' Tahoma, and the room to its right is empty anyway.
        const ControlPlace& place = PlaceOf(item);
        LayoutBox checkBox = BoxInClient(item);
        checkBox.Width = std::max(checkBox.Width, PlaceOf(place.Parent).Box.Width - place.Box.Left - 2);
        Put(check, name, place.Parent, checkBox);
        return check;
    }

    // A box of the layout at the dialog's scale. Left and top edges round down, right and bottom
    // edges up: a box never shrinks below its scaled size and stays inside its scaled frame.
    LayoutBox Scaled(const LayoutBox& box) const {
        const int left = static_cast<int>(std::floor(box.Left * scale_));
        const int top = static_cast<int>(std::floor(box.Top * scale_));
        const int right = static_cast<int>(std::ceil((box.Left + box.Width) * scale_));
        const int bottom = static_cast<int>(std::ceil((box.Top + box.Height) * scale_));
        return {left, top, right - left, bottom - top};
    }
    LayoutBox FrameBox(ConfigItem frame) const {
        return Scaled(frame == ConfigItem::Client ? LayoutBox{0, 0, kWidth, kHeight} : BoxInClient(frame));
    }

    // The size GTK would like the widget to have at the given width, its size request aside.
    static void Preferred(GtkWidget* widget, int width, int& preferredWidth, int& preferredHeight) {
        int requestWidth = -1;
        int requestHeight = -1;
        gtk_widget_get_size_request(widget, &requestWidth, &requestHeight);
        gtk_widget_set_size_request(widget, -1, -1);
        int minimum = 0;
        gtk_widget_get_preferred_width(widget, &minimum, &preferredWidth);
        gtk_widget_get_preferred_height_for_width(widget, std::max(width, minimum), &minimum, &preferredHeight);
        gtk_widget_set_size_request(widget, requestWidth, requestHeight);
    }

    // The room a control needs. The title and the description are the scene's text: the title
    // shortens with an ellipsis and the description wraps and ends at its frame, as on Windows,
    // so only one line of their text must fit.
    void Needed(const Placed& placed, int width, int& neededWidth, int& neededHeight) const {
        Preferred(placed.Widget, width, neededWidth, neededHeight);
        if (placed.Widget == title_ || placed.Widget == description_) {
            PangoLayout* line = gtk_widget_create_pango_layout(placed.Widget, "Ag");
            int lineWidth = 0;
            pango_layout_get_pixel_size(line, &lineWidth, &neededHeight);
            g_object_unref(line);
            neededWidth = 0;
        }
    }

    // Places the controls at the table's boxes when their text fits them (the dialog is then the
    // table's size), else at the smallest scale of the whole layout at which every one fits: a
    // larger font makes a larger dialog rather than cut-off captions.
    void Fit() {
        if (placed_.empty()) return;
        scale_ = 1.0;
        for (int pass = 0; pass < 8; ++pass) {
            double needed = scale_;
            for (const Placed& placed : placed_) {
                int width = 0;
                int height = 0;
                Needed(placed, Scaled(placed.Box).Width, width, height);
                needed = std::max({needed, static_cast<double>(width) / placed.Box.Width,
                                   static_cast<double>(height) / placed.Box.Height});
            }
            if (needed <= scale_) break;
            scale_ = needed;
        }
        const LayoutBox client = FrameBox(ConfigItem::Client);
        gtk_widget_set_size_request(fixed_, client.Width, client.Height);
        gtk_widget_set_size_request(background_, client.Width, client.Height);
        for (const Placed& placed : placed_) {
            const LayoutBox box = Scaled(placed.Box);
            gtk_widget_set_size_request(placed.Widget, box.Width, box.Height);
            gtk_fixed_move(GTK_FIXED(fixed_), placed.Widget, box.Left, box.Top);
        }
    }

    // One line per control: its name, its allocation, the size it needs and its frame's box.
    void PrintLayout() const {
        GtkAllocation window;
        gtk_widget_get_allocation(fixed_, &window);
        std::printf("window %d %d scale %.3f\n", window.width, window.height, scale_);
        for (const Placed& placed : placed_) {
            GtkAllocation a;
            gtk_widget_get_allocation(placed.Widget, &a);
            int width = 0;
            int height = 0;
            Needed(placed, a.width, width, height);
            const LayoutBox frame = FrameBox(placed.Frame);
            std::printf("widget %s allocation %d %d %d %d needs %d %d frame %d %d %d %d\n", placed.Name, a.x, a.y,
                        a.width, a.height, width, height, frame.Left, frame.Top, frame.Width, frame.Height);
        }
        std::fflush(stdout);
    }

    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<GtkConfigView*>(self)->form_->Close();
        return TRUE;
    }
    static void OnToggled(GtkToggleButton* button, gpointer self) {
        const int box = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "calmora-box")) - 1;
        static_cast<GtkConfigView*>(self)->form_->SetChecked(static_cast<ConfigCheck>(box),
                                                              gtk_toggle_button_get_active(button) != FALSE);
    }
    static void OnSpeed(GtkRange* range, gpointer self) {
        auto* view = static_cast<GtkConfigView*>(self);
        const int position = static_cast<int>(std::lround(gtk_range_get_value(range)));
        gtk_label_set_text(GTK_LABEL(view->speedLabel_), SpeedCaption(position).c_str());
        view->form_->SetSpeedPosition(position);
    }
    // Escape is Cancel; Enter is OK, unless it presses the push button that has the focus.
    static gboolean OnKey(GtkWidget* window, GdkEventKey* event, gpointer self) {
        auto* view = static_cast<GtkConfigView*>(self);
        if (event->keyval == GDK_KEY_Escape) {
            view->form_->btnCancelClick();
            return TRUE;
        }
        if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter || event->keyval == GDK_KEY_ISO_Enter) {
            GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
            if (focus != nullptr && (focus == view->ok_ || focus == view->cancel_)) return FALSE;
            view->form_->MyButton21Click();
            return TRUE;
        }
        return FALSE;
    }
    static gboolean OnFirstDraw(GtkWidget* window, cairo_t*, gpointer self) {
        auto* view = static_cast<GtkConfigView*>(self);
        g_signal_handler_disconnect(window, view->firstDraw_);
        g_idle_add(OnCheckLayout, self);
        return FALSE;
    }
    static gboolean OnCheckLayout(gpointer self) {
        auto* view = static_cast<GtkConfigView*>(self);
        view->PrintLayout();
        view->form_->btnCancelClick();
        return G_SOURCE_REMOVE;
    }
    static void OnMonitors(GtkComboBox* combo, gpointer self) {
        const int index = gtk_combo_box_get_active(combo);
        if (index >= 0) static_cast<GtkConfigView*>(self)->form_->SetChoice(ConfigChoice::Monitors, SettingOf("Monitors").Min + index);
    }
    static void OnReset(GtkButton*, gpointer self) { static_cast<GtkConfigView*>(self)->form_->SpeedButton6Click(); }
    static void OnOk(GtkButton*, gpointer self) { static_cast<GtkConfigView*>(self)->form_->MyButton21Click(); }
    static void OnCancel(GtkButton*, gpointer self) { static_cast<GtkConfigView*>(self)->form_->btnCancelClick(); }
    static gboolean OnTimer(gpointer self) {
        auto* view = static_cast<GtkConfigView*>(self);
        view->form_->tmrAnimTimer();
        return view->timer_ != 0 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
    static gboolean OnDrawPreview(GtkWidget*, cairo_t* cr, gpointer self) {
        auto* view = static_cast<GtkConfigView*>(self);
        if (!view->hasImage_) return FALSE;
        cairo_scale(cr, view->scale_, view->scale_);
        cairo_set_source_surface(cr, view->image_, 0, 0);
        cairo_paint(cr);
        return TRUE;
    }
    // The panels are not widgets here: each is painted, parents first, as its ground and then
    // its shapes, at its place in the client area.
    static gboolean OnDrawBackground(GtkWidget*, cairo_t* cr, gpointer self) {
        const auto* view = static_cast<const GtkConfigView*>(self);
        Grey(cr, kConfigDialogGrey);
        cairo_paint(cr);
        for (const ControlPlace& place : kConfigControls) {
            const LayoutBox panel = view->Scaled(BoxInClient(place.Item));
            for (const PanelGround& ground : kConfigPanelGrounds) {
                if (ground.Panel != place.Item) continue;
                Grey(cr, ground.Grey);
                cairo_rectangle(cr, panel.Left, panel.Top, panel.Width, panel.Height);
                cairo_fill(cr);
            }
            const LayoutBox unscaled = BoxInClient(place.Item);
            for (const LayoutShape& shape : kConfigShapes) {
                if (shape.Panel != place.Item) continue;
                const LayoutBox box = view->Scaled({unscaled.Left + shape.Box.Left, unscaled.Top + shape.Box.Top,
                                                    shape.Box.Width, shape.Box.Height});
                Shape(cr, box.Left, box.Top, box.Width, box.Height, shape.Brush, shape.Pen);
            }
        }
        return FALSE;
    }

    TfmCOnfig* form_ = nullptr;
    GtkWidget* window_ = nullptr;
    GtkWidget* fixed_ = nullptr;
    GtkWidget* background_ = nullptr;
    GtkWidget* preview_ = nullptr;
    GtkWidget* title_ = nullptr;
    GtkWidget* description_ = nullptr;
    GtkWidget* speed_ = nullptr;
    GtkWidget* speedLabel_ = nullptr;
    GtkWidget* ok_ = nullptr;
    GtkWidget* cancel_ = nullptr;
    std::array<GtkWidget*, 4> boxes_{};
    GtkWidget* monitors_ = nullptr;
    std::vector<Placed> placed_;
    gulong firstDraw_ = 0;
    double scale_ = 1.0;  // of the layout table's boxes: above 1 when the text needs more room
    cairo_surface_t* image_ = nullptr;
    bool hasImage_ = false;
    guint timer_ = 0;
    bool running_ = false;
    bool closed_ = false;
    SdlFallbackSound sound_;
};

// Opens GTK's display. A busy X server now and then refuses a new client for a moment; the
// dialog tries again for about two seconds before it gives up (a display that is not there at
// all fails every time, and the user is told).
bool OpenGtkDisplay() {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (gtk_init_check(nullptr, nullptr) != FALSE) return true;
        g_usleep(gulong{200} * 1000);
    }
    return false;
}

}  // namespace

int RunGtkConfig(const ConfigEnvironment& environment) {
    if (!OpenGtkDisplay()) {
        std::fprintf(stderr, "calmora-player: cannot open the display for the configuration dialog\n");
        return 1;
    }
    GtkConfigView view;
    TfmCOnfig form(view, SystemTicks(), environment);
    view.Bind(&form);
    view.Build();
    if (std::getenv(kCheckLayoutVariable) != nullptr) view.CheckLayoutWhenShown();
    form.FormShow();
    // A scene that cannot be used ends the program once the start-up is over.
    if (form.TerminateRequested) {
        form.Close();
        return 0;
    }
    view.Run();
    if (!form.IsClosed()) form.Close();
    return 0;
}

}  // namespace calmora::sdl
