'use strict';
// The page's side of the app: starts the WebAssembly program with the options
// the address gives, shows the loading bar, and connects the browser to the
// app: the back gesture, sound and the page being hidden, full screen, the
// service worker, and window.tarot for tests and tools (see docs/automation.md).
(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const bar = loading.querySelector('.bar');
  const fill = loading.querySelector('.fill');
  const status = loading.querySelector('.status');
  const retry = loading.querySelector('.retry');

  // The language: ?lang=, else the first of the browser's preferred languages
  // that the app has ("ca-ES, es" is Spanish), else English. The page's own few
  // words follow it, and the program is told it.
  const primary = (tag) => (/^([A-Za-z]{2,8})(?:[-_]|$)/.exec(tag || '') || [, ''])[1].toLowerCase();
  const langParam = params.get('lang');
  const preferred = (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language])
    .map(primary);
  const pageLang = langParam !== null ? primary(langParam) : (preferred.find((l) => l === 'es' || l === 'en') || 'en');
  const words = pageLang === 'es'
    ? { loading: 'Barajando las cartas…', turn: 'Gira el teléfono para ver las cartas', failed: 'No se pudo abrir: ',
        label: 'Cargando', of: (done, total) => `${done} de ${total} MB`, retry: 'Reintentar',
        offline: (f) => `Sin conexión: no llegó ${f}.`, stalled: (f) => `La descarga de ${f} se detuvo.`,
        server: (f, code) => `El servidor no dio ${f} (error ${code}).` }
    : { loading: 'Shuffling the cards…', turn: 'Turn your phone to see the cards', failed: 'Could not start: ',
        label: 'Loading', of: (done, total) => `${done} of ${total} MB`, retry: 'Try again',
        offline: (f) => `No connection: ${f} did not arrive.`, stalled: (f) => `The download of ${f} stopped.`,
        server: (f, code) => `The server did not give ${f} (error ${code}).` };
  document.documentElement.lang = pageLang === 'es' ? 'es' : 'en';
  document.querySelector('#turn .turn-text').textContent = words.turn;
  status.textContent = words.loading;
  bar.setAttribute('aria-label', words.label);
  retry.textContent = words.retry;

  // The program's command line, from the address. Only well-formed values pass;
  // the program checks them again as it checks its desktop command line.
  const args = [];
  if (langParam !== null && /^[A-Za-z]{0,8}$/.test(langParam)) args.push('--lang', langParam.toLowerCase());
  else if (langParam === null) args.push('--lang', pageLang);
  const date = params.get('date');
  if (date && /^\d{4}-\d{2}-\d{2}$/.test(date)) args.push('--date', date);
  const seed = params.get('seed');
  if (seed && /^\d{1,19}$/.test(seed)) args.push('--seed', seed);
  const automation = params.get('automation') === '1';
  if (automation) args.push('--automation');

  const timings = { load: performance.now(), started: null };
  let started, failed;
  const ready = new Promise((resolve, reject) => { started = resolve; failed = reject; });
  let leaving = false;

  // The bar counts the bytes that come over the network, the program's own
  // included, against the sum of every file the app reads before it starts.
  const mb = (n) => (n / 1e6).toLocaleString(pageLang === 'es' ? 'es' : 'en', { minimumFractionDigits: 1, maximumFractionDigits: 1 });
  const progress = (done, total) => {
    const pct = total > 0 ? Math.min(100, Math.round((100 * done) / total)) : 0;
    fill.style.width = pct + '%';
    bar.setAttribute('aria-valuenow', String(pct));
    bar.setAttribute('aria-valuetext', words.of(mb(done), mb(total)));
    status.textContent = words.of(mb(done), mb(total));
  };

  window.Module = {
    canvas,
    arguments: args,
    // Filled in by the loader below before the program runs.
    preRun: [],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAppStarted() {
      timings.started = performance.now();
      fill.style.width = '100%';
      bar.setAttribute('aria-valuenow', '100');
      loading.classList.add('done');
      started();
    },
    onAppFailed(message) {
      loading.classList.add('failed');
      status.textContent = words.failed + message;
      failed(new Error(message));
    },
    // The app closed itself (back on the main menu): leave the page as a phone
    // leaves an app, past our own history entry. With nothing to go back to
    // (an installed app opened afresh) it closes, or else starts again rather
    // than stay frozen.
    onAppEnded() {
      leaving = true;
      history.go(guarded ? -2 : -1);
      setTimeout(() => { window.close(); setTimeout(() => location.reload(), 300); }, 500);
    },
  };

  // The back gesture or button is the app's back key: an entry of our own in the
  // history takes it, and is put back each time. Browsers pass over entries added
  // before the user has touched the page, so it is added on the first touch.
  let guarded = false;
  const guardBack = () => {
    if (guarded) return;
    guarded = true;
    history.replaceState({ tarot: 'base' }, '');
    history.pushState({ tarot: 'app' }, '');
  };
  window.addEventListener('popstate', () => {
    if (leaving || !guarded || !Module._tarot_back) return;
    history.pushState({ tarot: 'app' }, '');
    Module._tarot_back();
  });

  // --- sound: the app's side is engine/web/web_audio.cpp --------------------------
  // Each sound is decoded by the browser once its file is here and played from
  // its buffer; nothing is mixed on this thread. A looping sound asked for
  // before its file arrived (the music) starts when it does.
  const sound = (() => {
    let ctx = null, master = null;
    const buffers = new Map(), paths = new Map(), on = new Map(), wanted = new Set();
    let level = 1;
    let allowed = false;  // a context made before the first gesture would only complain
    let touched = false;  // a finger has gone down: the gesture is on its way
    // Making a context can hold the page for tens of milliseconds (Chromium
    // asks its audio service for the device), so a touch makes it as the
    // finger goes down and the gesture, as it lifts, only starts it.
    const context = () => {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!ctx && AC && (allowed || touched)) {
        ctx = new AC();
        master = ctx.createGain();
        master.gain.value = level;
        master.connect(ctx.destination);
      }
      return allowed ? ctx : null;
    };
    // An Ogg Vorbis file's sample rate, from its first header; 0 if it has none.
    const vorbisRate = (bytes) => {
      const head = bytes.subarray(0, 256);
      for (let i = 0; i + 16 <= head.length; ++i) {
        if (head[i] === 1 && String.fromCharCode(...head.subarray(i + 1, i + 7)) === 'vorbis') {
          return (head[i + 12] | head[i + 13] << 8 | head[i + 14] << 16 | head[i + 15] << 24) >>> 0;
        }
      }
      return 0;
    };
    // A sound at half the context's rate or less (the music, at 22.05 kHz) is
    // decoded at its own rate and resampled as it plays: its buffer holds the
    // samples the file holds, not twice as many (10 MB for the music rather
    // than 23 at 48 kHz), and the task that hands it to the page is as much
    // shorter, under 50 ms on a slow phone.
    const decoderFor = (bytes) => {
      const rate = vorbisRate(bytes);
      if (window.OfflineAudioContext && rate > 0 && rate * 2 <= ctx.sampleRate) {
        try { return new OfflineAudioContext(1, 1, rate); } catch (e) { /* a rate it does not take */ }
      }
      return ctx;
    };
    const start = (name, loop) => {
      const node = ctx.createBufferSource();
      node.buffer = buffers.get(name);
      node.loop = loop;
      node.connect(master);
      node.onended = () => { if (on.get(name) === node) on.delete(name); };
      node.start();
      on.set(name, node);
    };
    const api = {
      context: () => ctx,
      // A finger goes down for the first time: the context is made, not yet started.
      touch() {
        if (touched || allowed) return;
        touched = true;
        context();
      },
      // The first gesture: the context can start; what has arrived is decoded,
      // a sound a task, after the gesture's own.
      unlock() {
        if (allowed) return;
        allowed = true;
        context();  // within the gesture, where a browser may insist on it
        for (const path of new Set(paths.values())) {
          if (arrived.has(path)) setTimeout(() => api.arrived(path), 0);
        }
      },
      load(name, path) { paths.set(name, path); if (arrived.has(path)) api.arrived(path); },
      // The file of `path` is in the app's files now: decode it for every sound it holds.
      arrived(path) {
        for (const [name, p] of paths) {
          if (p !== path || buffers.has(name) || !context()) continue;
          const bytes = Module.FS.readFile(path);
          decoderFor(bytes).decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
            .then((buffer) => {
              buffers.set(name, buffer);
              if (wanted.has(name)) { wanted.delete(name); start(name, true); }
            }, (e) => console.warn(`sound ${name}: ${e}`));
        }
      },
      play(name, loop) {
        api.stop(name);
        if (buffers.has(name) && context()) start(name, loop);
        else if (loop) wanted.add(name);
      },
      playing: (name) => on.has(name) || wanted.has(name),
      stop(name) {
        wanted.delete(name);
        const node = on.get(name);
        if (node) { on.delete(name); node.onended = null; try { node.stop(); } catch (e) { /* already over */ } }
      },
      gain(g) { level = g; if (master) master.gain.value = g; },
    };
    return api;
  })();
  Module.tarotSound = sound;

  // Browsers start sound only after a gesture: the sound's context resumes on the
  // first touch, and full screen (with landscape locked) is asked for on a phone.
  // A touch counts as a gesture when it lifts (pointerup), not when it goes down.
  const audioContext = () => sound.context();
  let wentFullScreen = false;
  const onGesture = (event) => {
    guardBack();
    sound.unlock();
    const ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
    if (!wentFullScreen && !automation && event.pointerType === 'touch') {
      wentFullScreen = true;
      const root = document.documentElement;
      const request = root.requestFullscreen || root.webkitRequestFullscreen;
      if (request && !document.fullscreenElement) {
        Promise.resolve(request.call(root, { navigationUI: 'hide' }))
          .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
          .catch(() => {});  // not allowed here (an iPhone, an embedded view): the page goes on as it is
      }
    }
  };
  window.addEventListener('pointerdown', (event) => { if (event.pointerType === 'touch') sound.touch(); }, true);
  window.addEventListener('pointerup', onGesture, true);
  window.addEventListener('keydown', onGesture, true);

  // A page zoomed, or moved to a display of another density, may keep its CSS
  // size and send no resize, which is what has the app size its canvas and its
  // density anew: the ratio is looked at once a frame, and a change sends one.
  let ratio = window.devicePixelRatio;
  const watchRatio = () => {
    if (window.devicePixelRatio !== ratio) {
      ratio = window.devicePixelRatio;
      window.dispatchEvent(new Event('resize'));
    }
    requestAnimationFrame(watchRatio);
  };
  requestAnimationFrame(watchRatio);

  // A hidden page runs no frames and plays nothing.
  document.addEventListener('visibilitychange', () => {
    if (Module._tarot_set_hidden) Module._tarot_set_hidden(document.hidden ? 1 : 0);
    const ctx = audioContext();
    if (ctx) (document.hidden ? ctx.suspend() : ctx.resume()).catch(() => {});
  });

  // The script commands of docs/automation.md, for tests and tools.
  window.tarot = {
    ready,
    timings,
    // Runs script lines (an array or one text); returns what `state -` printed.
    // Throws with "line N: reason" when a command cannot be carried out.
    run(lines) {
      const text = Array.isArray(lines) ? lines.join('\n') : String(lines);
      const result = JSON.parse(Module.ccall('tarot_run', 'string', ['string'], [text]));
      if (!result.ok) throw new Error(result.error);
      return result.output;
    },
    state() { return JSON.parse(this.run('state -')); },
  };

  // --- the download -------------------------------------------------------------
  // Each file is asked for under its version (name?v=HASH), a few at a time, the
  // program first; its bytes are counted as they arrive. What the splash and the
  // main menu need comes before the app starts (stage 0); the rest follows in
  // the background, in the order listed, and each picture or sound shows or
  // plays from the frame after it arrived. A script run (automation) waits for
  // everything, so that its frames equal the headless program's.
  // A file that fails, or sends nothing for a while, stops the first stage with
  // a message and a button that fetches what is still missing; in the
  // background it is tried again after a pause.
  const FILES = JSON.parse(document.getElementById('files').textContent);
  const STALL_MS = 15000, AT_ONCE = 4, AGAIN_MS = 5000;
  const got = new Map();  // path -> bytes, until they are in the app's files
  const arrived = new Set();  // app file paths (/assets/...) that are whole
  const waiting = new Set(FILES.filter((f) => f.asset).map((f) => '/assets/' + f.asset));
  Module.tarotFiles = { waiting: (path) => waiting.has(path) };
  const first = FILES.filter((f) => automation || !f.later);
  const later = FILES.filter((f) => !automation && f.later);
  const sent = (f, encoding) =>  // what the network carries for the file
    (encoding === 'br' && f.br) || (encoding === 'gzip' && f.gz) || f.bytes;
  // The server's encoding, as its first answer says (brotli until then): the
  // total is what the network carries for every file of the first stage.
  let encoding = 'br';
  const share = (f) => sent(f, encoding);
  let total = first.reduce((n, f) => n + share(f), 0);
  const counted = new Map();  // path -> bytes of it that came over the network
  const done = () => first.reduce((n, f) => n + (counted.get(f.path) || 0), 0);
  timings.bytesBeforeStart = total;

  class LoadError extends Error {}
  const fetchOne = async (f, onBytes) => {
    const control = new AbortController();
    let timer = null;
    const stall = () => { clearTimeout(timer); timer = setTimeout(() => control.abort(), STALL_MS); };
    stall();
    counted.set(f.path, 0);  // a try again starts the file afresh
    let response;
    try {
      response = await fetch(f.path + '?v=' + f.v, { signal: control.signal });
    } catch (e) {
      clearTimeout(timer);
      throw new LoadError(control.signal.aborted ? words.stalled(f.path) : words.offline(f.path));
    }
    if (!response.ok) { clearTimeout(timer); throw new LoadError(words.server(f.path, response.status)); }
    // The reader gives the file's own bytes; the bar moves by what the network
    // carries for them. A file with compressed copies tells what the server
    // does with them (one without is always sent as it is).
    const said = response.headers.get('content-encoding') || 'identity';
    if (f.br && said !== encoding) {
      encoding = said;
      total = first.reduce((n, g) => n + share(g), 0);
      timings.bytesBeforeStart = total;
    }
    const ratio = share(f) / f.bytes;
    const parts = [];
    let size = 0;
    try {
      const reader = response.body.getReader();
      for (;;) {
        const { done: end, value } = await reader.read();
        if (end) break;
        stall();
        parts.push(value);
        size += value.length;
        counted.set(f.path, Math.min(size * ratio, share(f)));
        if (onBytes) onBytes();
      }
    } catch (e) {
      throw new LoadError(control.signal.aborted ? words.stalled(f.path) : words.offline(f.path));
    } finally {
      clearTimeout(timer);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const p of parts) { bytes.set(p, at); at += p.length; }
    counted.set(f.path, share(f));
    return bytes;
  };

  // Puts an asset where the app reads it; before the app runs, keeps it for preRun.
  const place = (f, bytes) => {
    if (!f.asset) { got.set(f.path, bytes); return; }
    const path = '/assets/' + f.asset;
    if (!Module.FS || !programRuns.done) { got.set(f.path, bytes); return; }
    Module.FS.writeFile(path, bytes);
    waiting.delete(path);
    arrived.add(path);
    sound.arrived(path);
  };

  const fetchAll = async (files, onBytes) => {
    const queue = files.filter((f) => !got.has(f.path));
    let failure = null;
    const worker = async () => {
      while (queue.length && !failure) {
        const f = queue.shift();
        try { place(f, await fetchOne(f, onBytes)); } catch (e) { failure = failure || e; }
      }
    };
    await Promise.all(Array.from({ length: AT_ONCE }, worker));
    if (failure) throw failure;
  };

  const showFailure = (message) => {
    loading.classList.add('failed');
    status.textContent = message;
    retry.hidden = false;
    retry.focus();
  };
  const background = () => {
    // One at a time, in order: the first listed is the first there.
    const rest = later.filter((f) => !arrived.has('/assets/' + f.asset));
    if (!rest.length) { timings.everything = performance.now(); return; }
    const run = async () => {
      for (const f of rest) {
        if (!arrived.has('/assets/' + f.asset)) place(f, await fetchOne(f, null));
      }
    };
    run().then(background, (e) => {
      console.warn('download: ' + e.message + '; trying again shortly');
      setTimeout(background, AGAIN_MS);
    });
  };
  const programRuns = { done: false };
  const startProgram = () => {
    Module.wasmBinary = got.get('tarot.wasm');
    got.delete('tarot.wasm');
    // The assets go where the desktop program finds them, /assets; a file still
    // to come is there as its first bytes (a picture's header gives its size).
    Module.preRun.push(() => {
      for (const f of FILES) {
        if (!f.asset) continue;
        const path = '/assets/' + f.asset;
        Module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        const bytes = got.get(f.path);
        Module.FS.writeFile(path, bytes || Uint8Array.from(atob(f.head || 'AA=='), (c) => c.charCodeAt(0)));
        if (bytes) { waiting.delete(path); arrived.add(path); }
        got.delete(f.path);
      }
      programRuns.done = true;
    });
    const script = document.createElement('script');
    script.text = new TextDecoder().decode(got.get('tarot.js'));
    got.delete('tarot.js');
    document.body.appendChild(script);
    // The rest once the main menu shows (or a few seconds after the start, if
    // it takes longer), so that it takes nothing from what comes before it.
    let rest = false;
    const more = () => {
      if (rest) return;
      rest = true;
      timings.rest = performance.now();
      // Fetched here first, so that the service worker keeps it too.
      const links = document.getElementById('later-head').content.cloneNode(true);
      const hrefs = [...new Set([...links.querySelectorAll('link')].map((l) => l.getAttribute('href')))];
      // Without credentials, as the browser asks for a manifest: its own request
      // then finds this copy in the HTTP cache.
      Promise.all(hrefs.map((h) => fetch(h, { credentials: 'omit' }).then((r) => r.blob()).catch(() => {})))
        .then(() => document.head.appendChild(links));
      background();
    };
    Module.onFirstScreenLeft = more;
    ready.then(() => setTimeout(more, 3000), () => {});
  };
  const load = () => {
    loading.classList.remove('failed');
    retry.hidden = true;
    progress(done(), total);
    fetchAll(first, () => progress(done(), total)).then(startProgram, (e) => {
      if (!(e instanceof LoadError)) throw e;
      showFailure(e.message);
    });
  };
  retry.addEventListener('click', load);

  // The service worker keeps what the page fetches: the page waits a moment for
  // it to take over on a first visit, so the files come down once, through it.
  const controlled = () => new Promise((resolve) => {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return resolve();
    navigator.serviceWorker.register('sw.js').catch((e) => { console.warn('service worker: ' + e); resolve(); });
    if (navigator.serviceWorker.controller) return resolve();
    navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
    setTimeout(resolve, 3000);
  });
  controlled().then(load);
})();
