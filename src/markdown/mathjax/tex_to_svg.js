// Typesets TeX as SVG without a browser: MathJax's lite DOM, TeX input, SVG output with the
// glyph paths inline (no shared font cache, so every SVG stands alone). Bundled at build time
// into one script that the program runs in QJSEngine.
import {mathjax} from 'mathjax-full/js/mathjax.js';
import {TeX} from 'mathjax-full/js/input/tex.js';
import {SVG} from 'mathjax-full/js/output/svg.js';
import {liteAdaptor} from 'mathjax-full/js/adaptors/liteAdaptor.js';
import {RegisterHTMLHandler} from 'mathjax-full/js/handlers/html.js';
import 'mathjax-full/js/input/tex/base/BaseConfiguration.js';
import 'mathjax-full/js/input/tex/ams/AmsConfiguration.js';
import 'mathjax-full/js/input/tex/newcommand/NewcommandConfiguration.js';
import 'mathjax-full/js/input/tex/boldsymbol/BoldsymbolConfiguration.js';
import 'mathjax-full/js/input/tex/cancel/CancelConfiguration.js';
import 'mathjax-full/js/input/tex/color/ColorConfiguration.js';
import 'mathjax-full/js/input/tex/braket/BraketConfiguration.js';
import 'mathjax-full/js/input/tex/mathtools/MathtoolsConfiguration.js';
import 'mathjax-full/js/input/tex/textmacros/TextMacrosConfiguration.js';

const adaptor = liteAdaptor();
RegisterHTMLHandler(adaptor);

const tex = new TeX({
    packages: ['base', 'ams', 'newcommand', 'boldsymbol', 'cancel', 'color', 'braket',
               'mathtools', 'textmacros'],
    // A formula with an error is rejected, so that the program can show its source instead.
    formatError(jax, error) { throw error; },
});
const svg = new SVG({fontCache: 'none'});
const html = mathjax.document('', {InputJax: tex, OutputJax: svg});

// Returns the <svg> element's text, or the empty text for TeX the typesetter rejects. The bundle exposes
// the module as the global "wembraMath" (Qt 6.4's engine has no globalThis).
export function texToSvg(source, display) {
    try {
        const node = html.convert(source, {display: display, em: 16, ex: 8, containerWidth: 1280});
        return adaptor.innerHTML(node);
    } catch (error) {
        return '';
    }
}
