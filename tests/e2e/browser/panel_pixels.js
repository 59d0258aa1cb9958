// The panels an embed shows (?show=PANEL) and the checks of a panel's canvas against the
// headless host's snapshot and against the running page: for embed.test.js and panels.test.js.
'use strict';

const rig = require('../browser_rig.js');

// The panels as the main screen lays them out: the page's pixels each shows (inclusive corners)
// and the text cells whose middle lies in them; what each says once the program has drawn it.
const panels = [
    { name: 'debt', rects: [[24, 32, 237, 116]], cells: [[3, 4, 7, 30]],
        says: /^Debt Increase in Real Time\n\$4,445,8\d\d,\d\d\d,\d\d\d$/ },
    { name: 'taxpayer', rects: [[24, 128, 237, 212]], cells: [[9, 4, 13, 30]], says: /^Debt Burden per Taxpayer\n\$39,521$/ },
    { name: 'capita', rects: [[296, 384, 551, 399]], cells: [[25, 38, 25, 69]], says: /^Debt Burden per Capita = \$17,876$/ },
    { name: 'cars', rects: [[250, 32, 620, 300]], cells: [[3, 32, 19, 78]],
        says: /^Debt Increase in Automobile Equivalents\n\d+ Cars\n\$ [\d,]+$/ },
    { name: 'graph', rects: [[0, 220, 249, 463], [250, 430, 258, 463]], cells: [[15, 1, 29, 31], [28, 32, 29, 32]],
        says: /^10\n9\n8 Debt in\n\$Trillions of Dollars\n7\n(.*\n)*FY 80 82 84 86 88 90 92 94 96 98\n= Conservative, = Worst Case$/ },
    { name: 'whatif', rects: [[296, 416, 503, 431]], cells: [[27, 38, 27, 63]], says: /^What-if\? Date = 01-15-1994$/ },
];

const boxOf = (rects) => {
    const x = Math.min(...rects.map((r) => r[0])), y = Math.min(...rects.map((r) => r[1]));
    return { x, y, width: Math.max(...rects.map((r) => r[2])) - x + 1, height: Math.max(...rects.map((r) => r[3])) - y + 1 };
};

// The expression of the canvas in `frame` (a window expression: 'window', or an iframe's).
const canvasIn = (frame) => `${frame}.document.getElementById('page')`;

// Pixels of the canvas that differ from the rectangle `rects` of the reference PNG (black
// outside `rects`), outside the masks of the areas that follow the time gone by.
async function differingFromReference(page, frame, reference, rects, masks) {
    const box = boxOf(rects);
    return page.evaluate(`(async () => {
        const context = ${rig.referenceCanvas(reference)};
        const box = ${JSON.stringify(box)}, rects = ${JSON.stringify(rects)}, masks = ${JSON.stringify(masks)};
        const canvas = ${canvasIn(frame)};
        if (canvas.width !== box.width || canvas.height !== box.height) return 'a canvas of ' + canvas.width + 'x' + canvas.height;
        const expected = context.getImageData(box.x, box.y, box.width, box.height).data;
        const shown = canvas.getContext('2d').getImageData(0, 0, box.width, box.height).data;
        const within = (list, x, y) => list.some(([x1, y1, x2, y2]) => x >= x1 && x <= x2 && y >= y1 && y <= y2);
        let differing = 0;
        for (let y = 0; y < box.height; ++y) {
            for (let x = 0; x < box.width; ++x) {
                const px = box.x + x, py = box.y + y;
                if (within(masks, px, py)) continue;
                const i = (y * box.width + x) * 4;
                const inside = within(rects, px, py);
                for (let c = 0; c < 3; ++c) {
                    if (shown[i + c] !== (inside ? expected[i + c] : 0)) { differing++; break; }
                }
            }
        }
        return differing;
    })()`);
}

// Pixels of the canvas that differ from the running page's rectangle `rects` at this instant
// (black outside `rects`): the page as the program last put it, whole, which the test learns
// from the program's next put.
async function differingFromRunningPage(page, frame, rects) {
    const box = boxOf(rects);
    return page.evaluate(`(async () => {
        const w = ${frame};
        if (!w.klokTestPage) {
            const put = w.Module.klokPutRect;
            w.Module.klokPutRect = (heap, pointer, ...area) => { w.klokTestPage = { heap, pointer }; return put(heap, pointer, ...area); };
            for (let i = 0; i < 100 && !w.klokTestPage; ++i) await new Promise((resolve) => setTimeout(resolve, 20));
            if (!w.klokTestPage) return 'no put from the program';
        }
        const box = ${JSON.stringify(box)}, rects = ${JSON.stringify(rects)};
        const canvas = ${canvasIn(frame)};
        const shown = canvas.getContext('2d').getImageData(0, 0, box.width, box.height).data;
        const running = new Uint8Array(w.klokTestPage.heap.buffer, w.klokTestPage.pointer, 640 * 480 * 4);
        let differing = 0;
        for (let y = 0; y < box.height; ++y) {
            for (let x = 0; x < box.width; ++x) {
                const px = box.x + x, py = box.y + y;
                const inside = rects.some(([x1, y1, x2, y2]) => px >= x1 && px <= x2 && py >= y1 && py <= y2);
                const i = (y * box.width + x) * 4, j = (py * 640 + px) * 4;
                for (let c = 0; c < 3; ++c) {
                    if (shown[i + c] !== (inside ? running[j + c] : 0)) { differing++; break; }
                }
            }
        }
        return differing;
    })()`);
}

module.exports = { panels, boxOf, canvasIn, differingFromReference, differingFromRunningPage };
