// A quantity field: decimal text in units ("1,5" kg), read by the host's own rule
// (text/parseQuantity) into thousandths of a unit. Whether the product's unit takes a
// fraction is the screen's rule; this field only reads the number.
import { call } from '../bridge/client';
import { useTypedValue } from './typedValue';

// The quantity in thousandths of a unit, or null when the text is not a quantity.
export async function parseQuantityText(text: string): Promise<number | null> {
  const { quantity } = await call('text/parseQuantity', { text });
  return quantity;
}

// The quantity of the text as typed; undefined until the host has answered for it.
export function useParsedQuantity(text: string): number | null | undefined {
  return useTypedValue(text, parseQuantityText);
}

// The field itself: a quantity typed as decimal text.
export {
  DecimalInput as QuantityInput,
  type DecimalInputProps as QuantityInputProps,
} from './DecimalInput';
