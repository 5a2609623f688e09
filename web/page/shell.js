'use strict';
// The page's side of the app: starts the WebAssembly program with the options
// the address gives, shows the loading bar, and connects the browser to the
// app: the back gesture, sound and the page being hidden, full screen, the
// service worker, and window.tarot for tests and tools (see docs/automation.md).
(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const status = loading.querySelector('.status');

  // The language: ?lang=, else the first of the browser's preferred languages
  // that the app has ("ca-ES, es" is Spanish), else English. The page's own few
  // words follow it, and the program is told it.
  const primary = (tag) => (/^([A-Za-z]{2,8})(?:[-_]|$)/.exec(tag || '') || [, ''])[1].toLowerCase();
  const langParam = params.get('lang');
  const preferred = (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language])
    .map(primary);
  const pageLang = langParam !== null ? primary(langParam) : (preferred.find((l) => l === 'es' || l === 'en') || 'en');
  const words = pageLang === 'es'
    ? { loading: 'Barajando las cartas…', turn: 'Gira el teléfono para ver las cartas', failed: 'No se pudo abrir: ' }
    : { loading: 'Shuffling the cards…', turn: 'Turn your phone to see the cards', failed: 'Could not start: ' };
  document.documentElement.lang = pageLang === 'es' ? 'es' : 'en';
  document.querySelector('#turn .turn-text').textContent = words.turn;
  status.textContent = words.loading;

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

  const progress = (done, total) => {
    const pct = total > 0 ? Math.min(100, Math.round((100 * done) / total)) : 0;
    fill.style.width = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
  };

  window.Module = {
    canvas,
    arguments: args,
    // The data package reports "Downloading data... (done/total)".
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) progress(Number(m[1]), Number(m[2]));
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAppStarted() {
      timings.started = performance.now();
      progress(1, 1);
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

  // Browsers start sound only after a gesture; SDL's audio context resumes on the
  // first touch, and full screen (with landscape locked) is asked for on a phone.
  // A touch counts as a gesture when it lifts (pointerup), not when it goes down.
  const audioContext = () => (Module.SDL2 && Module.SDL2.audioContext) || null;
  let wentFullScreen = false;
  const onGesture = (event) => {
    guardBack();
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

  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('service worker: ' + e));
  }

  const script = document.createElement('script');
  script.src = 'tarot.js';
  script.onerror = () => Module.onAppFailed('tarot.js');
  document.body.appendChild(script);
})();
