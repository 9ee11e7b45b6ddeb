VARYING vec3 vimselObject;

void MAIN()
{
    vimselObject = VERTEX;
}
