// Cold start and idle memory of the shell launched as a new user launches
// it (a home of its own), beside bare Qt Quick applications of its own,
// linked to Qt alone, each showing one window: the floors. The start's is
// bare_quickwindow; the memory's is bare_moduleswindow, the same window
// with the Qt modules the shell links in use (Qt Multimedia reading the
// default input, Qt Quick 3D drawing a cube). On a private desktop with a
// window manager and a session bus; the three are started in turn, each run
// a fresh process, the figures medians.
// - Start: from the exec to the X server mapping the first window, the
//   shell's welcome window and the floor's one window, seen in the map
//   events of the window manager's clients, and to the first frame with
//   content each program marks; with Qt Quick's default renderer (OpenGL,
//   Mesa's llvmpipe under Xvfb) and with its software one, each beside the
//   floor drawn the same way. Where the time goes: each launch step both
//   programs mark (VIMSEL_LAUNCH_STEPS, app/LaunchSteps.h), through the
//   first frame, printed as its median time from the exec, per renderer.
// - Memory: with the default renderer (Qt Quick 3D draws with nothing
//   else), resident and proportional (PSS, shared pages split among their
//   users), read from smaps_rollup after idling with the windows shown,
//   then again after their close buttons closed them; then after each of
//   a number of rounds (the home window opened by a second launch, Settings
//   by a link, its Library page by the sidebar's search, each closed) and
//   an idle: what the first round kept, and what each later one added.
//
//   build/bench/bench_shellstartup [runs] [idle seconds] [rounds]      (5, 5 and 6 unless given)
//
// Targets: the start within twice the floor's; memory with the windows shown
// within 1.5 times the floor's, and after they closed, and after the rounds,
// within 1.5 times the floor's with its window closed; the first round
// keeping at most 5 MiB, each later one at most 1 MiB.
//
// Latest (7 and 9 runs, 1 s idles, 1 round): the welcome's window is mapped
// before its pages are made, so the window manager's round trip runs while
// they are built (app.x11welcome checks that its first frame shows the
// page); the window icon stops at 128 pixels (each window's creation
// converted and sent 256 as well, 1.3 ms); Qt Multimedia's device list, the
// sound server's watch and the welcome music's output are made at first
// use and off the GUI thread; GIO, GObject and the Wayland client load when
// first used; the helpers' folders are made on the store's writer; the
// network access managers are made at their first request. The welcome
// made to its first frame went from 16.2 to 10.2 ms (12 launches each in
// turn, medians). Three runs after them all: at a load of 4 falling to 1.5,
// software's first frame 106.6 against 57.2 (1.86), mapped 77.9 against
// 53.8 (1.45); at a load of 4 falling to 0.3, 114.8 against 67.0 (1.71),
// mapped 83.7 against 63.9 (1.31), GL 239.3 against 167.9 (1.43); quiet
// (load under 2), 108.7 against 59.9 (1.81; the runs 1.75-2.09), mapped
// 77.9 against 57.1 (1.36), GL 278.9 against 165.5 (1.68): main 23.5
// (17.4), QApplication 35.2 (29.8), the instance check 37.1, the
// composition 55.3, hotkeys 62.7, the welcome made 97.1 (the floor's scene
// at 54.2), its first frame 108.7 (59.9). The welcome's making, 28-44 ms
// by perf in five launches, is where the rest goes: Qt's font engines (a
// fontconfig substitution and match for each of its 12 faces and sizes)
// 25 % of it, then text layout; naming the system's sans face instead of
// Qt's alias for it (9 fewer engine lookups) moved nothing (24.1 against
// 23.6 ms, 10 launches each).
//
// The round before (5 runs, 1 s idles, 2 rounds; the machine shared with
// other builds): a new user's welcome now loads its imports and types on the QML
// loader's thread from the moment the platform's backends are made, while
// the areas are built, and building it takes them from the loader's cache
// (app.launch checks that the load starts before the composition ends and
// that a returning user's launch loads none of it). The old and new
// program taken in turn (21 launches each, medians, at a load of 20): the
// hotkeys to the welcome made 33.2 ms before, 27.3 after, the software
// first frame 103.4 before, 99.2 after (the floor's 50.0: 2.07 times
// before, 1.98 after); in other such runs at a load of 4-14 the frame came 4-9 ms
// sooner, at a load of 17-22 it moved by under the runs' spread (-4 to +6).
// In the benchmark at a load of 24-33: GL's first frame 315.9 against
// 210.4 (1.50), mapped 234.9 against 153.0 (1.53); software's first frame
// 138.0 against 53.3 (2.59; the runs 1.93-3.13), mapped 111.4 against 49.2
// (2.26), missed: main 26.5 (14.5), QApplication 36.6 (26.1), the instance
// check 38.2, the welcome's load begun 53.3, the composition 61.6, hotkeys
// 75.2, the welcome made 107.4 (the floor's scene at 50.1), its first frame
// 138.0 (53.3). Before this change, at a load of 6-8: GL 1.69 (267.2
// against 157.9), mapped 1.73; software 2.15 (126.4 against 58.8), mapped
// 2.06. With this round's other changes together (text recognition no
// longer loaded after the first frame, the diagnostic log's time stamps
// formatted once a second, the welcome's sign-in lines made when shown),
// two runs of the benchmark on a quiet machine (load under 2): GL's first
// frame 229.6 against 143.6 (1.60) and 215.4 against 148.9 (1.45), mapped
// 1.67 and 1.49; software's first frame 97.4 against 55.7 (1.75) and 111.1
// against 53.4 (2.08), mapped 1.64 and 2.00: at the edge, not yet met.
// What is left, software renderer (launch steps, perf, main thread):
// - Before main, 9.7-9.8 ms: the 91 libraries the program loads against the
//   floor's 60. An empty C program linked to the program's libraries
//   reaches main at 14.1-15.5 ms (fastest; the tenth fastest of 400-600
//   runs 16.5-17.7), linked to the floor's at 9.1-9.4 (9.9-10.9): the
//   program's own code and static initialisers cost nothing measurable, the
//   loader's relocations 7.8 against 3.1 million cycles (3.2 against 1.3
//   ms); the rest is the kernel mapping and faulting in the 31 more
//   libraries and their initialisers. Qt Multimedia alone, with the sound
//   server's client, libsndfile and its codecs (13 libraries), takes 3-4 ms
//   (16.1-19.4 against 13.5-15.2); Qt Widgets 1.5-2. GIO, GObject and the
//   Wayland client (8 libraries with theirs) now load when first used: the
//   empty program linked to the 100 libraries linked before reached main at
//   15.9-16.8 (18.2-18.8), 1.8-2 ms later. In the benchmark (7 runs) the
//   shell's step "main" came 9.8 and 9.7 ms after the floor's (24.2 against
//   14.4 at a load of 2-5, 28.2 against 18.5 at 9-11), before it 11.8 (25.3
//   against 13.5 at a load of 1); the software first frame 122.3 against
//   55.8 (2.19) and 117.0 against 63.5 (1.84), before it 108.8 against 54.3
//   (2.01): the frame moves with the load by more than the 2 ms. Of the
//   others only the program links, libXss, libjpeg, libspeexdsp, libcld2
//   and libsodium cost under 0.2 ms each and 0.1-0.3 together (under the
//   runs' spread), and libXtst serves the hotkeys that start before the
//   first window.
// - The platform's backends, 8.5-9 ms of the composition's 18: no one over
//   1.5 (the session bus's first connection 1.3, the screen capture's X
//   connection 1.2, the pointer watch 1.0, the two audio outputs 1.0).
// - Making the welcome's scene, 16-20 ms: the fonts' engines are 23 % of its
//   samples (Qt's fontconfig set-up of each engine, a substitution 14 % and
//   a match 9 %, one for each face and size, most reached first from the
//   bindings that read a text's contentHeight), then text layout. Its
//   window's show 3.5-4.5 ms, its first frame 8-10 ms against the floor's
//   3.6-4 (the painted items' paint at the sync, the text nodes' glyphs).
//   Without the alpha channel every window gets, the frame took as long
//   (9.7 against 9.7 ms).
//
// The round before (3 runs, 1 s idles, 2 rounds): a new user's first files (the
// helpers' files and folders, the agent's config, the recordings folder's
// mark, the running marker) are written on the store's writer, so none of
// the 14 syncs left on the GUI thread before the first frame runs there
// (strace; app.launch checks it). At a load of 11-15, with the floor's old
// window of 640 by 560: GL's first frame at 240.6 against 151.6 (1.59),
// mapped at 175.7 against 116.3 (1.51); the software first frame at 113.8
// against 50.9 (2.24), mapped at 99.0 against 48.7 (2.03), still missed:
// main 25.3 (13.9), QApplication 35.8 (23.4), the instance check 38.0, the
// composition 55.9 (18 ms from the instance check, 24 before), hotkeys
// 63.5, the welcome made 95.2 (the floor's scene at 45.0), its first frame
// 113.8 (50.9). The floor's window is now the welcome's 800 by 640, as this
// comment always said it was: filling a fresh backing store (its shared
// memory's first page faults) is 14 % of the welcome's first frame.
// With that floor, at a load of 60-67: GL's first frame 1.85 times the
// floor's (547.0 against 295.9), mapped 1.61; software's first frame 2.90
// (212.2 against 73.1), mapped 2.61. At a load of 18-20, with the audio
// output's two threads and the threads of serial queues started at their
// first job, not before the first frame: GL 2.10 (377.3 against
// 179.4), mapped 2.06; software 2.66 (150.4 against 56.6), mapped 2.34, the
// runs 2.16-2.80: main 26.4 (15.9), QApplication 38.4 (25.2), the
// composition 63.3, hotkeys 76.2, the welcome made 119.9 (the floor's
// scene at 49.9), its first frame 150.4 (56.6).
//
// Memory, this round (3 runs, 5 s idles, 3 rounds, at a load of 4-6):
// with the windows shown, resident 186.1 MiB against the floor's 153.6
// (1.21 times; the last quiet run before, 209.6 against 153.7, 1.36),
// proportional 133.1 against 109.5 (1.21; before 156.3 against 109.8,
// 1.42); closed, resident 184.8 (1.20) and proportional 117.6 (1.07;
// before 1.41); after the rounds, resident 192.4 (1.25) and proportional
// 139.5 (1.27; before 163.8, 1.49). The first round keeps 6.7-7.1 MiB
// resident (missed), each later one 0.4-0.5. Mended: text recognition's
// engine was loaded after the first frame and kept from launch; it now
// loads on its worker at the first Talk hold whose window is read by its
// pixels, the read's budget starting once it is loaded, and is given back
// after ten idle minutes (alone in a process: 25 MiB loaded, 42 after a
// first read, 18 of them given back; what stays is its libraries' code and
// 8.6 MiB Tesseract keeps in its own caches). What the first round keeps
// (smaps after the windows closed and after the round, and heaptrack
// attached over the round): the main heap 2.4 MiB and a thread's arena
// 1.8, and code the next round runs again, the program's own 2.0 and Qt
// Quick Controls' style plugin and ICU 0.8. Of the 9.9 MiB the round
// allocated and still held at its end: the GL driver's compiled shaders
// and pipelines for the new windows' materials 3.2 (2.0 under the
// contexts' first makeCurrent, 1.2 at the frames' ends), Qt's cache of
// program binaries 1.5, the distance-field glyphs of the faces and sizes
// Settings and its Library show 1.9 (their textures 1.0, the fields 0.9,
// kept by the render loop's one context, which the overlays hold), and
// QML's types, property caches and imports 1.5. Each is a cache the next
// round draws from (it keeps 0.5 more), so they stay; a heap trim at the
// round's end gives back nothing (192.2 MiB before and after).
//
// Memory, the round before (5 s idles, 2 rounds; the old and new program's runs
// taken in turn, one each, on a machine shared with other builds at a load
// of 72-92; the floor's share of the pages it has in common with them moves
// with what runs beside it, 57-107 MiB in the same afternoon). Before, with
// the windows shown, resident 194.4-196.0 MiB against the floor's 151.5
// (1.28-1.29 times), proportional 87.4-94.2 against 57.1-61.4 (1.50-1.53,
// missed), after the rounds 93.9-99.5 against 57.3-62.0 (1.59-1.66). Four
// causes mended: the helpers' QML module imported Qt Quick Controls' Basic
// style for every file in it, so the rail, which shows no control, loaded
// Controls, Templates and the style (the home window, whose rows are
// Controls' delegates, still loads them: 3.2 MiB resident); the brand and
// interface typefaces, 2.9 MiB of files in the program, were read into
// memory by the font database and again for each face drawn, and are now
// read where they lie (5 MiB); and the program's static initialisers and
// rarely run code were spread through its code, so a launch left nearly all
// of its 15.6 MiB of code resident (the kernel maps 64 KiB around each page
// run): kept apart, 3.6 MiB fewer; and the settings views' module imported
// Qt Quick Dialogs for every file in it, so each round's Settings loaded
// their 0.9 MiB of libraries and their types for a dialog that shows only
// on the recordings folder's "Change…", where it is now made. After the
// first three, resident 187.2-187.7 MiB (1.23-1.24), proportional 81.7-
// 84.3 against 58.9-62.9 (1.34-1.39), closed 1.35-1.37, after the rounds
// 89.3-91.1 against 59.1-62.9 (1.44-1.51, at the edge; the first round
// keeps 6.1-6.4 MiB resident). With the fourth, in two more runs in turn
// at a load of 19-51: after the rounds resident 193.8-193.9 MiB against
// the old program's 200.6-200.8, proportional 1.13 and 1.42 times the
// floor's against 1.69 and 1.47 (shown 1.15 and 1.42, the old 1.58 and
// 1.36); the first round keeps 5.9-6.1 MiB. What is left at idle with the windows shown (smaps and heaptrack of a launch, 20-40 s):
// the heap 27 MiB and 10-13 MiB anonymous (the stacks and arenas of 65
// threads), of which about 22 MiB is the GL driver's for the seven windows
// on screen (the welcome, the home window and five overlays: the ink stage,
// the notch's two, the rail's tab and one more), each with a context of its
// own: llvmpipe's compiled pipelines 10.7 MiB, the contexts 2.6, upload
// batches 2.5, program binaries from the disk cache 1.7, glyph textures
// 1.5; the floor pays this for its one window. Two malloc arenas would
// give back 1.4 MiB and a heap trim at idle 0.4, so neither is kept.
// LLVM's 54 MiB, which the floor maps too; the program's own pages 19
// MiB; the calendar's libraries for the meeting countdown 6.4 MiB resident
// (0.9 proportional); every image-format plugin, loaded after the first
// frame because Qt's image writer asks each one when the icons' PNGs are
// made, under 1 MiB.
//
// The round before (3 runs, 1 s idles, 2 rounds; the machine shared, load 12-19):
// before, with GL the first frame at 348.6 ms against 167.0 (2.09 times),
// mapped at 253.7 against 124.1 (2.04); with the software renderer the
// first frame at 147.1 against 52.2 (2.82), mapped at 127.5 against 49.9
// (2.55); software steps: instance 36.5, composition 66.3, hotkeys 77.1,
// the welcome made 123.1. Two causes mended: Vimsel.Kit imported Qt Quick
// Controls' Basic style for every file that imported it, so the welcome
// loaded Controls, Templates and two styles for the music switch's tool
// tip alone; the kit imports no controls now, each file that uses them
// names its style, and the tip loads them when first wanted (the welcome
// loads none before its first frame, with the same pixels, the home window
// beside it too): hotkeys to the welcome made 46 ms before, 31 after. And
// each preference write synced a scratch copy, its lock file, the file and
// its folder on the GUI thread: writes now go to a writer thread, those
// that come together in one, so of the about 39 syncs a first launch made
// on the GUI thread before its first frame 14 are left (strace: the
// helpers' files and folders 8, the agent's config 2, the recordings
// marker 2, the running marker 2), and the
// composition takes 24 ms from the instance check instead of 30. After,
// with GL the first frame at 266.7 against 159.9 (1.67), mapped at 189.2
// against 118.5 (1.60); with the software renderer the first frame at 121.0
// against 48.5 (2.49), mapped at 102.5 against 46.1 (2.22), still missed:
// main 24.1 (13.2), QApplication 34.0 (22.8), the composition 60.0, hotkeys
// 67.2, the welcome made 98.1 (the floor's scene at 43.0), its first frame
// 121.0 (48.5): the composition's 24 ms, the welcome's scene 31 ms against
// the floor's 20 and its first frame 23 ms against 5.5 (text and glyphs).
//
// The round before (the machine shared with six other builds, load 14-60):
// before, at a load of 14 falling to 3, GL mapped 2.05 times the floor's
// (281 against 137 ms), its first frame 2.09 (381 against 183), the
// software renderer mapped 2.30 (158 against 69), its first frame 2.55
// (182 against 71). The welcome's first page now makes its failure notice
// and code card only when they show: 18 QML files load before the first
// frame instead of 26 (the text field, scroll bar, long text and form among
// those left out), and its pixels are the same, with the code card open too.
// In launches of the old and new program taken in turn (6 each, load 23-31),
// loading the welcome's types took 36.5 ms against 42.5 (medians) and the
// hotkeys to the first frame 92.5 against 96. After, at a load of 22-40,
// GL mapped 1.81 (418 against 231), its first frame 2.12 (644 against
// 304), the software renderer mapped 3.85 (268 against 70), its first
// frame 3.79 (299 against 79); at a load of 62 falling to 10, GL 2.12 and
// 2.00 (513 against 257 to the frame), software 3.20 and 3.66 (245 against
// 67): with other builds beside it the ratios follow the load more than
// the change. Memory in the same three runs as before: resident 198-199 MiB
// against 151 (1.31), proportional after the rounds 1.46-1.52 times.
// What is still above the target, software renderer, measured with launch
// steps, each step's CPU time and perf samples with call graphs (before the
// change above; at a load of 3-8, ms from the exec): the composition ends at
// 80-86, of which 16 ms is the main thread's CPU, the rest waiting on a new
// user's first files synced (fsync and fdatasync, 8 % of its samples) and
// the session bus; the welcome's types load in 23-35 ms, 28 ms of CPU on
// the QML loader's thread, of which 78 % is imports: each module's type
// registrations (Qt Quick's 10 %, which the floor pays too, Qt Quick
// Templates' 10 % and Controls' own 3 %: Vimsel.Kit imports Qt Quick
// Controls' Basic style for every file that imports it, and the header's
// music switch uses its tool tip; a bare program importing that style alone
// spends 9-10 ms more than one importing Qt Quick Layouts) and the static
// plugins' metadata turned into JSON at every import (3 %); the compiled
// units are used as built (no sample in the QML parser or compiler, and
// QML_DISABLE_DISK_CACHE moves nothing). Making the scene takes 23-30 ms,
// 16.5 ms of main-thread CPU: text layout 30 % of it, the font engines 15 %
// (a fontconfig match and substitution for each face and size), the desk
// cards' repeater 18 %. The first frame 15-20 ms, 9.5 ms of CPU. The dotted
// paper's canvas is not the cause: drawn as a plain rectangle instead, the
// scene took 16.7 ms of CPU against 16.4 and the frame 9.7 against 9.4.
// The loader (LD_DEBUG=statistics): 26,064 symbol relocations, 37,431 from
// its cache, 148,440 relative, 20.8 million cycles; linking with
// --as-needed drops none of the 42 libraries the program names, and the
// program exports 84 symbols, so hidden visibility and
// -fno-semantic-interposition have nothing to take.
// Measured before that (5 runs, 5 s idles, 6 rounds, at a load of 5.5-5.7 on 15
// cores). Memory, met: the recogniser's model (about 70 MiB) now loads
// when the first take needs it, on the take's thread while the user
// speaks, and the Setup page no longer loads it to say it is installed:
// resident 197 MiB against the floor's 151 (1.30 times; before, 278 against
// 151, 1.84), 195 after the windows closed (1.28), 200 after the rounds
// (1.32), the first round keeping 3.7 MiB and each later one 0.3.
// Proportional, 145 against 97 MiB (1.49), 125 closed (1.29), 147 after
// the rounds (1.52, missed by a hair): the floor's share of the pages it has
// in common with the machine's other programs moves with what runs beside
// it (77-101 MiB in runs minutes apart). What is resident at idle (smaps,
// 204 MiB): LLVM's 54 MiB and the GL driver's 9, which the floor maps too;
// the heap 27; the program's own pages 22; 19 anonymous (the arenas and
// stacks of 64 threads); Qt's libraries 26.
// Start, with GL at the limit, with the software renderer missed. In 5
// runs at a load of 20 falling to 5: with GL mapped at 239 ms against 150
// (1.59 times), the first frame at 326 against 208 (1.57); with the
// software renderer mapped at 150 against 53 (2.81), the first frame at 171
// against 56 (3.06). In the next 5, at a load of 10-17: 1.89 and 2.09 with
// GL (the first frame at 373 against 178), 2.68 and 2.92 with the software
// renderer (167 against 57). Before this round, in the same hour at a load
// of 41 falling to 7: 2.03 for GL's first frame (339 against 167), 3.01 for
// the software one's (200 against 67). The meeting countdown
// (whose first read of the calendar opened its libraries on the GUI
// thread, 15-20 ms) and the helpers' rail (an overlay window and its
// scene, made at the event loop's first turn, 10 ms, and with GL its own
// shaders) now start after the first frame, and the frame is marked when
// it is swapped, as the floor marks it, not after the home window standing
// in for the tray was made behind it (8 ms).
// Where it goes (3 runs at a load of 4-6, medians, ms from the exec; the
// floor's in brackets), software: main 33 (19), QApplication 46 (32), the
// instance check 48, the composition 81, the areas' services 85,
// controllers 88, hotkeys 90, the welcome made 160 (the floor's scene at
// 56), its first frame 184 (63). The floor does all it shows in 63 ms and
// twice that leaves 126; the shell spends 14 ms more in the loader (100
// libraries against 57: relocations against 17,000 symbols of its own and
// the lookups of every library through the longer list), 33 ms building the
// composition (the platform's backends 10, each X11 one with its X
// connection of its own; a new user's first files, each written and synced,
// 5-10 together), 10 ms on the services and controllers the first window
// needs, 70 ms making the welcome's scene against the floor's 24 (its
// types' loading, text layout and the brand fonts' engines, each found
// through fontconfig) and 23 ms drawing its first frame against the
// floor's 6 (its text's glyphs, the dotted paper's 667 dots drawn by its
// canvas, 3 ms). With GL: main 33 (20), the composition 131, services 135,
// the welcome made 211 (the floor's scene at 135), its first frame 302
// (177). The floor's scene step holds the GL driver's and LLVM's loading,
// which the shell pays in its composition (the render loop's check of the
// renderer, 50 ms more than with the software renderer), and the welcome's
// first frame comes about 90 ms after its scene against the floor's 42:
// the welcome's shaders compiled by llvmpipe, drawn on the basic render
// loop.
// QML is compiled ahead of time: every area's module goes through
// qt_add_qml_module, its files through qmlcachegen.
//
// Earlier, met, as measured (on 15 cores, 9 runs, the first three at a load of 2-4):
// the start 167-197 ms against 91-124 ms (medians 172.5 and 100.7 ms, 1.71
// times), and in a run right after the whole suite had loaded the machine
// 190-235 against 96-134 (201.5 and 108.5, 1.86 times); before the last
// changes 193-230 against 90-120 (2.0-2.2 times),
// 212-232 against 91-115 (2.3 times) and 275-300 against 103-113 (2.7 times).
// The welcome is the first window mapped: the home window standing in for
// a missing tray, the companion cursor's full-screen stage, the island
// bar's scene, the drawn notch, its drop targets,
// the network watch (17-21 ms of loading the system's reachability backend)
// and the extension's copy wait for its first frame. A new user's once-only
// migration marks are written in one synced write, and the companion's
// glass arrow is drawn when first shown.
// The program now links 100 libraries, the floor 57: the media, calendar,
// text recognition, file-format (HEIF, zip, property lists, archives) and
// speech (espeak-ng, pocketsphinx) libraries open on first use, and so do
// poppler, with the fifteen it brings, and Qt Quick 3D, with its renderer
// and shader tools, through modules of our own (lib/vimsel/vimsel-pdf.so and
// vimsel-geometry.so): the loader's time from exec to main went from 66-70
// ms to 28-30 ms against the floor's 13. The libraries nearly every symbol
// lookup ends in (libc, libstdc++, Qt's own) are listed first, so the
// loader's lookups stop early (5-10 ms of the 40 before). Every library
// left also lengthens the lookups of each one loaded later (the OpenGL
// driver's 20,000 of LLVM among them): a bare window linked to the 104
// libraries of the program before Qt Quick 3D left drew its first frame
// about 20 ms after the floor's. The brand
// fonts register on a worker while the services are built, done before the
// first look needs them. What is left, timed at each step of a launch
// (medians of 5): QApplication 9-10 ms; the areas' services 20 ms, none
// above 10 (the platform's, with the keyboard layout's own X connection);
// the launch's steps before the welcome 13-16 ms (the controllers 7, hotkeys
// 3, the status item 2); the welcome 100-110 ms: the render loop's first
// OpenGL set-up, which the floor pays too, and the welcome's scene (its
// imports' types, text layout and its fonts); then the map. Loading the
// OpenGL driver on a thread of its own during the services held the
// loader's lock for those 50 ms, and every thread start and plugin load of
// the services waited for it: the start moved by under 10 ms, so it was not
// kept; nor was loading the welcome's scene ahead on the QML loader's
// thread, which moved nothing.
// Memory, missed too (at a load under 1; proportional figures move with
// what other processes of the machine share): with the windows shown
// 314-315 MiB resident and 260-261 MiB proportional against 125 and 82-84
// (2.5 times resident); closed, a closed window goes with its scene, 281-283
// MiB and 230-232 MiB (2.25 times); after 3 rounds 286-289 MiB, the first
// round keeping 2.1-2.5 MiB and each later one 1.3-1.7 MiB (earlier, with 6
// rounds of 5 s idles, 0.6-1.1). Poppler and Qt Quick 3D, now opened on first
// use, took 9 MiB of it, and the file-format and speech libraries 7-8 MiB
// before them. Before that round: the media libraries and
// Tesseract, no longer mapped at idle, took 14.5 MiB of it. Of the 317 MiB
// measured before that with the windows closed (smaps): 121 MiB anonymous,
// of which the recogniser's decoder, loaded at launch so that the first take
// does not wait for it, holds 72 MiB (the 48 MiB arena of the thread that
// loads it and the 24 MiB language-model trie, the dictionary already cut to
// the model's words), and the arenas and stacks of the other threads about
// 49 MiB (eight of 3-5 MiB: render, llvmpipe and pool threads); the
// program's own pages 25 MiB; four overlays stay mapped at idle (the
// full-screen ink stage, the notch, its drop targets, the helper rail), each
// with a render thread and llvmpipe buffers (5 MiB of shared images); LLVM's
// 54 MiB the floor maps too.

#include "LaunchedShell.h"
#include "MapWatch.h"
#include "PrivateDesktop.h"
#include "ResultLine.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
using vimsel::test::LaunchedShell;
using vimsel::test::MapWatch;

struct Memory {
    double rssMiB = 0;
    double pssMiB = 0;
};

Memory memoryOf(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    Memory out;
    if (!rollup.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const auto kib = [&line] { return line.mid(4).trimmed().split(' ').first().toDouble(); };
        if (line.startsWith("Rss:"))
            out.rssMiB = kib() / 1024;
        else if (line.startsWith("Pss:"))
            out.pssMiB = kib() / 1024;
    }
    return out;
}

// The launch's steps a program marked (app/LaunchSteps.h), each in ms from
// its exec, in their order.
using Steps = QList<std::pair<QByteArray, double>>;

Steps readSteps(const QString& path, Clock::time_point startedAt)
{
    QFile file(path);
    Steps steps;
    if (!file.open(QIODevice::ReadOnly))
        return steps;
    const double execNs = std::chrono::duration<double, std::nano>(startedAt.time_since_epoch()).count();
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("launch step "))
            continue;
        const qsizetype last = line.lastIndexOf(' ');
        bool ok = false;
        const double ns = line.mid(last + 1).toDouble(&ok);
        if (ok && last > 12)
            steps.append({line.mid(12, last - 12), (ns - execNs) / 1e6});
    }
    return steps;
}

// The scene graph's renderers a start is timed with: Qt Quick's software
// one, and its default (OpenGL, through Mesa's llvmpipe under Xvfb).
enum class Renderer { software, gl };

// Sets the program to mark its steps into a file of the run's own folder,
// and to draw with `renderer`.
QString markSteps(LaunchedShell& program, const QTemporaryDir& folder, const char* name, Renderer renderer)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    program.setVariable(QStringLiteral("VIMSEL_LAUNCH_STEPS"), QStringLiteral("1"));
    program.setVariable(QStringLiteral("QT_QUICK_BACKEND"), renderer == Renderer::software
                                                                 ? std::optional<QString>(QStringLiteral("software"))
                                                                 : std::nullopt);
    program.setErrorFile(path);
    return path;
}

// The time of a step, or 0 where the program did not mark it.
double stepMs(const Steps& steps, const char* name)
{
    for (const auto& [step, ms] : steps)
        if (step == name)
            return ms;
    return 0;
}

struct Sample {
    double startMs = 0;
    // The first frame with content drawn, from the exec.
    double frameMs = 0;
    Steps steps;
    Memory shown;
    Memory closed;
    // The shell's, after the first and after the last round of openings.
    Memory firstRound;
    Memory lastRound;
};

// Time for a window to draw, or for what a closed one made to go.
constexpr int settleMs = 2000;

double msSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Idles, reads the memory with the windows shown, closes them as their
// close buttons do, idles and reads it again.
bool readMemory(qint64 pid, const LaunchedShell& windows, int idleSeconds, Sample& sample)
{
    QTest::qWait(idleSeconds * 1000);
    sample.shown = memoryOf(pid);
    for (const LaunchedShell::Window& window : windows.managed())
        windows.close(window.id);
    if (!QTest::qWaitFor([&windows] { return windows.managed().isEmpty(); }, 20000)) {
        std::printf("the windows did not close\n");
        return false;
    }
    QTest::qWait(idleSeconds * 1000);
    sample.closed = memoryOf(pid);
    return sample.shown.rssMiB > 0 && sample.closed.rssMiB > 0;
}

// Launches the shell again with `arguments` and waits for its managed window
// titled `title` to show and draw; 0, with what went wrong printed, when it
// does not.
quint32 launchFor(LaunchedShell& shell, const QStringList& arguments, const QString& title, const char* what)
{
    if (!shell.launchAgain(arguments)) {
        std::printf("%s\n", qPrintable(shell.errorString()));
        return 0;
    }
    quint32 found = 0;
    const bool came = QTest::qWaitFor(
        [&] {
            for (const LaunchedShell::Window& window : shell.managed()) {
                if (window.title == title)
                    found = window.id;
            }
            return found != 0;
        },
        60000);
    if (!came) {
        std::printf("the %s window did not come\n", what);
        return 0;
    }
    QTest::qWait(settleMs);
    return found;
}

// Closes `window` as its close button does and waits until the shell shows
// none; what is still shown is printed when it does not.
bool closeAndWait(const LaunchedShell& shell, quint32 window, const char* what)
{
    shell.close(window);
    if (QTest::qWaitFor([&] { return shell.managed().isEmpty(); }, 30000))
        return true;
    std::printf("the %s window did not close\n", what);
    for (const LaunchedShell::Window& left : shell.managed())
        std::printf("still shown: \"%s\"\n", qPrintable(left.title));
    return false;
}

bool xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// One round as a user on a desktop without a tray makes it: the home window
// opened by launching again, then Settings (from a link), its Library page
// found with the sidebar's search, each closed with its close button.
bool openAndClose(LaunchedShell& shell)
{
    const quint32 home = launchFor(shell, {}, QStringLiteral("Vimsel"), "home");
    if (!home || !closeAndWait(shell, home, "home"))
        return false;
    const quint32 settings = launchFor(shell, {QStringLiteral("vimsel://meetings")}, QStringLiteral("Settings"), "settings");
    if (!settings)
        return false;
    if (!xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(settings),
                  QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("library"),
                  QStringLiteral("key"), QStringLiteral("Return")})) {
        std::printf("the settings window did not take the search\n");
        return false;
    }
    QTest::qWait(settleMs);
    return closeAndWait(shell, settings, "settings");
}

// With `rounds` 0, the start alone: no idle, memory or rounds.
std::optional<Sample> measureShell(Renderer renderer, int idleSeconds, int rounds)
{
    MapWatch maps;
    LaunchedShell shell(vimsel::test::builtFile("VIMSEL_BINARY"));
    const QTemporaryDir folder;
    const QString stepsFile = markSteps(shell, folder, "steps", renderer);
    if (!maps.ok() || !shell.start()) {
        std::printf("the shell did not start: %s\n", qPrintable(shell.errorString()));
        return std::nullopt;
    }
    const std::optional<Clock::time_point> mapped =
        maps.waitForMap(shell.pid(), QStringLiteral("Welcome"), std::chrono::seconds(60));
    if (!mapped) {
        std::printf("the shell's welcome window was not mapped\n");
        return std::nullopt;
    }
    Sample sample;
    sample.startMs = msSince(shell.startedAt(), *mapped);
    // The home window comes with the welcome where no tray takes the icon.
    if (!QTest::qWaitFor([&shell] { return shell.managed().size() >= 2; }, 20000))
        std::printf("the home window did not come beside the welcome\n");
    if (!rounds) {
        const bool drawn = QTest::qWaitFor(
            [&] { return stepMs(readSteps(stepsFile, shell.startedAt()), "first frame") > 0; }, 20000);
        if (!drawn) {
            std::printf("the shell did not mark its first frame\n");
            return std::nullopt;
        }
    } else if (!readMemory(shell.pid(), shell, idleSeconds, sample)) {
        return std::nullopt;
    }
    sample.steps = readSteps(stepsFile, shell.startedAt());
    sample.frameMs = stepMs(sample.steps, "first frame");
    for (int round = 1; round <= rounds; ++round) {
        if (!openAndClose(shell))
            return std::nullopt;
        QTest::qWait(idleSeconds * 1000);
        (round == 1 ? sample.firstRound : sample.lastRound) = memoryOf(shell.pid());
    }
    return sample;
}

// A floor (the built program named `program`) started, listed and closed
// as the shell is; with `idleSeconds` 0, started alone.
std::optional<Sample> measureFloor(const char* program, Renderer renderer, int idleSeconds)
{
    MapWatch maps;
    LaunchedShell floor(vimsel::test::builtFile(program));
    const QTemporaryDir folder;
    const QString stepsFile = markSteps(floor, folder, "steps", renderer);
    if (!maps.ok() || !floor.start()) {
        std::printf("the floor did not start: %s\n", qPrintable(floor.errorString()));
        return std::nullopt;
    }
    const std::optional<Clock::time_point> mapped =
        maps.waitForMap(floor.pid(), QStringLiteral("Bare window"), std::chrono::seconds(60));
    if (!mapped) {
        std::printf("the floor's window was not mapped\n");
        return std::nullopt;
    }
    Sample sample;
    sample.startMs = msSince(floor.startedAt(), *mapped);
    if (!idleSeconds) {
        const bool drawn = QTest::qWaitFor(
            [&] { return stepMs(readSteps(stepsFile, floor.startedAt()), "first frame") > 0; }, 20000);
        if (!drawn) {
            std::printf("the floor did not mark its first frame\n");
            return std::nullopt;
        }
    } else if (!readMemory(floor.pid(), floor, idleSeconds, sample)) {
        return std::nullopt;
    }
    sample.steps = readSteps(stepsFile, floor.startedAt());
    sample.frameMs = stepMs(sample.steps, "first frame");
    return sample;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Each step's median over the runs, in the first run's order, as one line.
void printSteps(const char* who, const QList<Steps>& runs)
{
    if (runs.isEmpty())
        return;
    std::printf("where the time goes, %s (ms from exec, medians):", who);
    for (const auto& [name, first] : runs.first()) {
        QList<double> at;
        for (const Steps& run : runs) {
            for (const auto& [other, ms] : run) {
                if (other == name) {
                    at << ms;
                    break;
                }
            }
        }
        std::printf(" %s %.1f;", name.constData(), median(at));
    }
    std::printf("\n");
    std::fflush(stdout);
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').first().toDouble() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = vimsel::bench::runCount(argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5);
    const int idleSeconds = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : vimsel::bench::checking() ? 1 : 5;
    const int rounds = argc > 3 ? std::max(2, QByteArray(argv[3]).toInt()) : std::max(2, vimsel::bench::runCount(6));
    vimsel::bench::PrivateDesktop desktop;
    if (!desktop.start(true))
        return 1;
    QCoreApplication app(argc, argv);

    QList<double> start, startFloor, rss, rssFloor, pss, pssFloor, rssClosed, rssClosedFloor, pssClosed,
        pssClosedFloor, rssRounds, pssRounds, rssKept, rssGrowth;
    QList<double> frame, frameFloor, startSoft, startSoftFloor, frameSoft, frameSoftFloor;
    QList<Steps> steps, stepsFloor, stepsSoft, stepsSoftFloor;
    for (int i = 0; i < runs; ++i) {
        // Memory with the default renderer, which Qt Quick 3D needs to draw.
        const std::optional<Sample> bare = measureFloor("BARE_QUICK_WINDOW", Renderer::gl, idleSeconds);
        const std::optional<Sample> floor =
            bare ? measureFloor("BARE_MODULES_WINDOW", Renderer::gl, idleSeconds) : std::nullopt;
        const std::optional<Sample> shell = floor ? measureShell(Renderer::gl, idleSeconds, rounds) : std::nullopt;
        const std::optional<Sample> bareSoft =
            shell ? measureFloor("BARE_QUICK_WINDOW", Renderer::software, 0) : std::nullopt;
        const std::optional<Sample> shellSoft = bareSoft ? measureShell(Renderer::software, 0, 0) : std::nullopt;
        if (!shellSoft)
            return 1;
        std::printf("run %d: with GL, first frame %.1f ms (floor %.1f ms); with the software renderer, mapped "
                    "%.1f ms (floor %.1f ms), first frame %.1f ms (floor %.1f ms)\n",
                    i + 1, shell->frameMs, bare->frameMs, shellSoft->startMs, bareSoft->startMs, shellSoft->frameMs,
                    bareSoft->frameMs);
        std::printf("run %d: with GL, start %.1f ms (floor %.1f ms), shown RSS %.1f MiB PSS %.1f MiB (floor %.1f, %.1f; "
                    "bare Qt Quick %.1f, %.1f), closed RSS %.1f MiB PSS %.1f MiB (floor %.1f, %.1f), load %.1f\n",
                    i + 1, shell->startMs, bare->startMs, shell->shown.rssMiB, shell->shown.pssMiB,
                    floor->shown.rssMiB, floor->shown.pssMiB, bare->shown.rssMiB, bare->shown.pssMiB,
                    shell->closed.rssMiB, shell->closed.pssMiB, floor->closed.rssMiB, floor->closed.pssMiB,
                    loadAverage());
        // What the first round kept, then what each later one added (none
        // where the rounds gave memory back).
        const double growthRss = std::max(0.0, shell->lastRound.rssMiB - shell->firstRound.rssMiB) / (rounds - 1);
        const double growthPss = (shell->lastRound.pssMiB - shell->firstRound.pssMiB) / (rounds - 1);
        std::printf("run %d: after %d rounds RSS %.1f MiB PSS %.1f MiB; the first round kept RSS %.1f MiB "
                    "PSS %.1f MiB, each later one RSS %.2f MiB PSS %.2f MiB\n",
                    i + 1, rounds, shell->lastRound.rssMiB, shell->lastRound.pssMiB,
                    shell->firstRound.rssMiB - shell->closed.rssMiB, shell->firstRound.pssMiB - shell->closed.pssMiB,
                    growthRss, growthPss);
        std::fflush(stdout);
        rssRounds << shell->lastRound.rssMiB;
        pssRounds << shell->lastRound.pssMiB;
        rssKept << shell->firstRound.rssMiB - shell->closed.rssMiB;
        rssGrowth << growthRss;
        start << shell->startMs;
        startFloor << bare->startMs;
        rss << shell->shown.rssMiB;
        rssFloor << floor->shown.rssMiB;
        pss << shell->shown.pssMiB;
        pssFloor << floor->shown.pssMiB;
        rssClosed << shell->closed.rssMiB;
        rssClosedFloor << floor->closed.rssMiB;
        pssClosed << shell->closed.pssMiB;
        pssClosedFloor << floor->closed.pssMiB;
        steps << shell->steps;
        stepsFloor << bare->steps;
        frame << shell->frameMs;
        frameFloor << bare->frameMs;
        startSoft << shellSoft->startMs;
        startSoftFloor << bareSoft->startMs;
        frameSoft << shellSoft->frameMs;
        frameSoftFloor << bareSoft->frameMs;
        stepsSoft << shellSoft->steps;
        stepsSoftFloor << bareSoft->steps;
    }
    printSteps("the shell, GL renderer", steps);
    printSteps("the floor, GL renderer", stepsFloor);
    printSteps("the shell, software renderer", stepsSoft);
    printSteps("the floor, software renderer", stepsSoftFloor);
    using vimsel::bench::printResult;
    using vimsel::bench::Target;
    printResult("cold start to the first window mapped, GL renderer", median(start), median(startFloor),
                Target::ratio(2.0));
    printResult("cold start to the first frame with content, GL renderer", median(frame), median(frameFloor),
                Target::ratio(2.0));
    printResult("cold start to the first window mapped, software renderer", median(startSoft), median(startSoftFloor),
                Target::ratio(2.0));
    printResult("cold start to the first frame with content, software renderer", median(frameSoft),
                median(frameSoftFloor), Target::ratio(2.0));
    printResult("idle resident memory, windows shown", median(rss), median(rssFloor), Target::ratio(1.5), "MiB");
    printResult("idle proportional memory, windows shown", median(pss), median(pssFloor), Target::ratio(1.5), "MiB");
    printResult("idle resident memory, windows closed", median(rssClosed), median(rssClosedFloor), Target::ratio(1.5),
                "MiB");
    printResult("idle proportional memory, windows closed", median(pssClosed), median(pssClosedFloor),
                Target::ratio(1.5), "MiB");
    printResult("idle resident memory, after rounds of home, Settings and Library", median(rssRounds),
                median(rssClosedFloor), Target::ratio(1.5), "MiB");
    printResult("idle proportional memory, after rounds of home, Settings and Library", median(pssRounds),
                median(pssClosedFloor), Target::ratio(1.5), "MiB");
    printResult("resident memory the first round keeps", median(rssKept), 0, Target::limit(5.0), "MiB");
    printResult("resident memory each later round keeps", median(rssGrowth), 0, Target::limit(1.0), "MiB");
    return 0;
}
