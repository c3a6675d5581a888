#pragma once
// The page's side as the backend calls it: every call into the page's
// script (VT, in the scripts linked before the module), in one list. Only
// WebBridge.cpp defines VT_WEB_BRIDGE_BODIES and so holds the bodies; the
// other files see declarations. Texts are UTF-8; enums are WebBridgeNames.h's.
#include "WebBridgeNames.h"

#include <emscripten.h>

#ifdef VT_WEB_BRIDGE_BODIES
#define VT_JS(ret, name, params, ...) EM_JS(ret, name, params, __VA_ARGS__)
#else
#define VT_JS(ret, name, params, ...) extern "C" ret name params EM_IMPORT(name);
#endif

// The start: the values both sides name, then the program's texts.
VT_JS(void, js_check_bridge, (const char* json), { VT.checkBridge(JSON.parse(UTF8ToString(json))); })
VT_JS(void, js_set_program, (const char* title, const char* language, const char* typical, const char* full_screen,
                             const char* ended, const char* start_again, const char* no_sound), {
    VT.setProgram({ title: UTF8ToString(title), language: UTF8ToString(language), typicalText: UTF8ToString(typical),
                    fullScreen: UTF8ToString(full_screen), ended: UTF8ToString(ended),
                    startAgain: UTF8ToString(start_again), noSound: UTF8ToString(no_sound) });
})

// Controls (controls.js, stage.js, accessibility.js).
VT_JS(void, js_create_form, (int id), { VT.createForm(id); })
VT_JS(void, js_create_group_box, (int id, int parent), { VT.createGroupBox(id, parent); })
VT_JS(void, js_create_button, (int id, int parent), { VT.createButton(id, parent); })
VT_JS(void, js_create_slider, (int id, int parent), { VT.createSlider(id, parent); })
VT_JS(void, js_create_proxy, (int id, int parent), { VT.createProxy(id, parent); })
VT_JS(void, js_set_proxy_role, (int id, int role, int live, int level), { VT.setProxyRole(id, role, !!live, level); })
VT_JS(void, js_remove, (int id), { VT.remove(id); })
VT_JS(void, js_show_form, (int id, int visible, int maximized, const char* color),
      { VT.showForm(id, !!visible, !!maximized, UTF8ToString(color)); })
VT_JS(void, js_set_bounds, (int id, int l, int t, int w, int h), { VT.setBounds(id, l, t, w, h); })
// calm: a live reading's proxy says its text when it is announced (js_told).
VT_JS(void, js_set_text, (int id, const char* text, int calm), { VT.setText(id, UTF8ToString(text), !!calm); })
VT_JS(void, js_set_font, (int id, const char* name, int height, int bold), { VT.setFont(id, UTF8ToString(name), height, !!bold); })
VT_JS(void, js_set_enabled, (int id, int on), { VT.setEnabled(id, !!on); })
VT_JS(void, js_set_visible, (int id, int on), { VT.setVisible(id, !!on); })
VT_JS(void, js_set_cursor, (int id, int hand), { VT.setCursor(id, !!hand); })
VT_JS(void, js_set_slider, (int id, int min, int max, int pos, int freq), { VT.setSlider(id, min, max, pos, freq); })
VT_JS(void, js_set_tab_order, (const int* ids, int n), { VT.setTabOrder(Array.from(HEAP32.subarray(ids >> 2, (ids >> 2) + n))); })
VT_JS(void, js_set_drawn_tab_stops, (const int* ids, int n),
      { VT.setDrawnTabStops(Array.from(HEAP32.subarray(ids >> 2, (ids >> 2) + n))); })

// Assistive technology (accessibility.js).
VT_JS(void, js_set_name, (int id, const char* name), { VT.setName(id, UTF8ToString(name)); })
VT_JS(void, js_set_value_text, (int id, const char* text), { VT.setValueText(id, UTF8ToString(text)); })
VT_JS(void, js_announce, (int id, const char* text), { VT.announce(id, UTF8ToString(text)); })
VT_JS(void, js_told, (int id), { VT.told(id); })

// Painting and texts (paint.js, fonts.js).
// opaque: the paint fills every area before anything else (a form's background).
VT_JS(int, js_begin_paint, (int id, const int* rects, int n, int opaque),
      { return VT.beginPaint(id, Array.from(HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * n)), !!opaque) ? 1 : 0; })
VT_JS(void, js_end_paint, (), { VT.endPaint(); })
// paint_pending at the page's next animation frame.
VT_JS(void, js_schedule_paint, (), { VT.requestFrame(); })
VT_JS(void, js_fill_rect, (int l, int t, int w, int h, const char* color), { VT.fillRect(l, t, w, h, UTF8ToString(color)); })
VT_JS(void, js_text, (const char* font, const char* color, int x, int y, const char* text, int cl, int ct, int cw, int ch),
      { VT.text(UTF8ToString(font), UTF8ToString(color), x, y, UTF8ToString(text), cl, ct, cw, ch); })
VT_JS(double, js_text_width, (const char* font, const char* text), { return VT.textWidth(UTF8ToString(font), UTF8ToString(text)); })
VT_JS(int, js_text_height, (const char* font), { var a = VT.ascent(UTF8ToString(font)); return a[0] + a[1]; })
VT_JS(void, js_draw, (const char* key, int w, int h, const void* pixels, int x, int y, int sl, int st, int sw, int sh, int k), {
    var name = UTF8ToString(key);
    var p = VT.pictures.get(name) || VT.picture(name, w, h, HEAPU8.subarray(pixels, pixels + 4 * w * h));
    VT.draw(p, x, y, sl, st, sw, sh, k);
})
VT_JS(double, js_scale, (), { return VT.scale(); })

// Timers (timers.js), sound (sound.js), regional settings (regional.js).
VT_JS(void, js_start_timer, (int id, int ms), { VT.startTimer(id, ms); })
VT_JS(void, js_stop_timer, (int id), { VT.stopTimer(id); })
VT_JS(void, js_play, (const void* bytes, int n), { VT.play(HEAPU8.subarray(bytes, bytes + n)); })
VT_JS(int, js_play_outside, (const char* key), { return VT.playOutside(UTF8ToString(key)); })
VT_JS(void, js_stop, (), { VT.stop(); })
VT_JS(int, js_decimal_separator, (), { return VT.decimalSeparator(); })

// The end (stage.js).
VT_JS(void, js_halt, (), { VT.halt(); })
VT_JS(void, js_alert, (const char* text), { alert(UTF8ToString(text)); })

#undef VT_JS
