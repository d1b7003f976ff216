// Driving the game in the page as a player would, and reading it as the headless player does:
// nodes found by name through the page's read-only test hook, clicked and dragged with the
// mouse, the screen's state read back.
export function hook(page) {
  const ask = (what, ...args) =>
    page.evaluate(([w, a]) => window.kidsDoctor.test[w](...a), [what, args]);
  const api = {
    ask,
    info: () => ask('info'),
    state: () => ask('state'),
    store: (type, key) => ask('store', type, key),
    // Waits until `probe()` gives something truthy (polled every 50 ms), or fails naming `what`.
    async until(probe, what, ms = 15000) {
      const start = Date.now();
      for (;;) {
        const value = await probe();
        if (value) return value;
        if (Date.now() - start > ms) throw new Error(`timed out waiting for ${what}`);
        await page.waitForTimeout(50);
      }
    },
    async ready() {
      await page.waitForFunction(() => window.kidsDoctor && window.kidsDoctor.test.ready(), null,
                                 {timeout: 30000});
    },
    async point(name) {
      const p = await ask('pagePoint', name);
      if (!p) throw new Error(`no node named ${name}`);
      return p;
    },
    async click(name) {
      const p = await api.point(name);
      await page.mouse.click(p.x, p.y);
    },
    // The running screen, once its fade has ended (touches reach it then).
    async screen(pattern) {
      return api.until(async () => {
        const i = await api.info();
        return i && pattern.test(i.scene) && !i.inTransition && i.scene;
      }, `a screen matching ${pattern}`);
    },
    // From the main menu through the patient selection into a treatment room whose chart has
    // been closed: touches are on. Returns the room's class.
    async intoRoom() {
      await api.until(async () => (await api.info()).time > 1.3, 'the menu buttons');
      await api.click('playItem');
      await api.screen(/^CharacterSelect$/);
      await api.until(async () => (await api.info()).time > 3.5, 'the selection');
      await api.click('playItem');
      const room = await api.screen(/^char[1-4]GamePlay$/);
      await api.until(async () => {
        await api.click('continueButton');
        await page.waitForTimeout(200);
        return (await api.state()).fields.touchEnabled;
      }, 'the chart to close');
      return room;
    },
    // The wash: the foam taken from its button to the dirt, then rubbed there until done.
    async wash() {
      const button = await api.point('foamButton');
      const dirt = await api.point('foamDirt1');
      await page.mouse.move(button.x, button.y);
      await page.mouse.down();
      await page.mouse.move(dirt.x, dirt.y, {steps: 10});
      await page.mouse.up();
      await page.mouse.move(dirt.x, dirt.y);
      await page.mouse.down();
      let n = 0;
      await api.until(async () => {
        for (let i = 0; i < 10; ++i) await page.mouse.move(dirt.x + (n++ % 2 ? 4 : -4), dirt.y);
        return (await api.state()).fields.washCompleted;
      }, 'the wash to complete', 30000);
      await page.mouse.up();
    },
    // The tab hidden and shown again, as the browser tells the page.
    async hideAndShow() {
      for (const hidden of [true, false]) {
        await page.evaluate((h) => {
          Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
          document.dispatchEvent(new Event('visibilitychange'));
        }, hidden);
        await page.waitForTimeout(100);
      }
    },
  };
  return api;
}

// Console lines and page errors of a page, kept for a test to look at.
export function watch(page) {
  const seen = {errors: [], logs: []};
  page.on('console', (m) => {
    if (m.type() === 'error') seen.errors.push(m.text());
    else seen.logs.push(m.text());
  });
  page.on('pageerror', (e) => seen.errors.push(String(e)));
  return seen;
}
