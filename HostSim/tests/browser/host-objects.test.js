// On the real plug-in through hostsim --serve: the objects panel shows the step and paint of the selected art
// of the sample carton, moves it into the layer of the step chosen in the panel, and says why it moves nothing
// without a selection.
'use strict';

const assert = require('node:assert/strict');
const { before, describe, test } = require('node:test');
const harness = require('./harness');

const kObjectsPanel = 'com.nimbrel.illustrator.sorvanta.processingstepsforobjects';
const kSkip = harness.missingHost();
if (kSkip) console.log('# SKIPPED: ' + kSkip);

// The fixture ids of the art of each layer, by layer name (a layer name may repeat: later ones get a suffix).
function artByLayer(dumped) {
    const layers = {};
    const ids = (art) => art.flatMap((object) => [object.id, ...ids(object.children || [])].filter(Boolean));
    for (const layer of dumped.layers) {
        let name = layer.name;
        while (name in layers) name += '+';
        layers[name] = { step: layer.step || null, art: ids(layer.art || []) };
    }
    return layers;
}

describe('objects panel on the plug-in', { skip: kSkip || false }, () => {
    const session = harness.hostAndBrowse([{ open: harness.sample('carton.json') }, { selectArt: ['logo mark'] }]);
    let host;
    let panel;
    let page;

    before(async () => {
        host = session.host;
        panel = await harness.openPage(session.browser, host.pages[kObjectsPanel]);
        page = panel.page;
        await page.locator('#current-paint', { hasText: 'Black' }).waitFor();
    });

    test('shows the step and paint of the selected art', async () => {
        // A selected object without a step, painted with black alone.
        assert.equal(await page.locator('#current-group').textContent(), 'None');
        assert.equal(await page.locator('#current-paint').textContent(), '100% Black');
        await harness.screenshot(page, 'host-objects-selection');
    });

    test('moves the selected art into the layer of the chosen step', async () => {
        const before = artByLayer(await host.dump());
        assert.ok(before.Artwork.art.includes('logo mark'));

        await page.locator('#change-group').selectOption('White');
        await page.waitForFunction(() => document.getElementById('set').disabled === false);
        await page.getByRole('button', { name: 'Move to the step\'s layer' }).click();
        await page.locator('#done', { hasText: 'in the step\'s layer' }).waitFor();

        const after = artByLayer(await host.dump());
        assert.ok(!after.Artwork.art.includes('logo mark'), JSON.stringify(after));
        const holders = Object.values(after).filter((layer) => layer.art.includes('logo mark'));
        assert.equal(holders.length, 1, JSON.stringify(after));
        assert.equal(holders[0].step.group, 'White');
        // Selecting the moved art again, the panel follows: it shows the step of the art's new layer.
        await host.step({ selectArt: ['logo mark'] });
        await page.locator('#current-group', { hasText: 'White' }).waitFor();
        assert.deepEqual(panel.troubles, []);
        await harness.screenshot(page, 'host-objects-moved');
    });

    test('a move with nothing selected says why in the panel, not in a dialog', async () => {
        await host.step({ selectArt: [] });
        await page.locator('#current-paint', { hasText: '—' }).waitFor();
        await page.waitForFunction(() => document.getElementById('set').disabled === false);
        await page.getByRole('button', { name: 'Move to the step\'s layer' }).click();
        await page.locator('#messages li').first().waitFor();
        assert.match(await page.locator('#messages li').first().textContent(), /Nothing was changed/);
        assert.equal(await page.locator('#done').textContent(), '');
        assert.deepEqual(panel.troubles, []);
        await harness.screenshot(page, 'host-objects-nothing-selected');
    });

    test('fits widths from 220 to 600 pixels in both themes, with the focus visible', async () => {
        await harness.checkLayout(page, 'host-objects', page.locator('#change-group'));
    });
});
